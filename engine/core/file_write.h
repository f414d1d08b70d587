// Files written whole or not at all: the bytes go to a new file of our own beside the destination,
// which takes the destination's name by a rename only once every byte and the close have
// succeeded. A destination that is anything but a regular file (a folder, a device, a pipe) is
// refused untouched, and the only file ever removed is the temporary one this program made.
#pragma once

#include <string>
#include <string_view>

namespace eng {

class FileWriter {
 public:
  FileWriter() = default;
  // An unfinished file is discarded.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Makes the temporary file in the destination's folder (and the folders above it when
  // `makeFolders`). A link is followed to what it names. False with a reason in `error`.
  bool open(const std::string& path, std::string& error, bool makeFolders = false);
  // Makes a new file that is its own destination: `prefix`, six characters that make the name
  // unique, `suffix`, in `folder`. Nothing stood there before, so commit() only closes it, and a
  // crash leaves what was written under that name.
  bool openNew(const std::string& folder, const std::string& prefix, const std::string& suffix,
               std::string& error);
  // Appends every byte, straight to the file (nothing waits in a buffer), so that after a crash
  // the temporary file holds all that was written. False with a reason once any byte is refused;
  // the file is then spoilt and can only be discarded.
  bool write(std::string_view bytes, std::string& error);
  // Makes the file durable, closes it and gives it the destination's name.
  bool commit(std::string& error);
  // Makes the file durable, closes it and gives it the name `path` only if nothing stands there,
  // in one step, so that two writers can never both be given one name (a hard link, else a
  // rename that does not replace, else the name made exclusively and then renamed over). False
  // with `taken` set when something stands there: the file stays, for another name.
  bool commitNew(const std::string& path, bool& taken, std::string& error);
  // Removes the temporary file.
  void discard();

  bool isOpen() const { return fd_ >= 0; }
  // Where the bytes are until commit().
  const std::string& temporaryPath() const { return temporary_; }
  // What the file is called once committed.
  const std::string& destination() const { return destination_; }

 private:
  // Makes the bytes durable and closes the file, once.
  bool finish(std::string& error);

  int fd_ = -1;
  bool failed_ = false;
  bool finished_ = false;  // durable and closed, waiting for its name
  std::string temporary_;
  std::string destination_;
  std::string asked_;  // the path as given, for messages
};

// One whole file in one call: open, write, commit.
bool writeFile(const std::string& path, std::string_view bytes, std::string& error,
               bool makeFolders = false);

}  // namespace eng
