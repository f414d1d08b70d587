// Pictures copied to the GPU in bands of rows, a budget a frame, oldest request first.
#include "upload_pacer.h"

#include <algorithm>

#include "texture.h"

namespace eng {

UploadPacer::UploadPacer(std::size_t bytesPerFrame, CopyRows copy, BandRows bands)
    : budget_(bytesPerFrame), copy_(std::move(copy)), bands_(std::move(bands)) {
  observer_ = TextureCache::instance().addLoadObserver(
      [this](const std::shared_ptr<const Texture>& texture) { expect(texture); });
}

UploadPacer::~UploadPacer() {
  TextureCache::instance().removeLoadObserver(observer_);
}

void UploadPacer::expect(const std::shared_ptr<const Texture>& texture) {
  if (texture) queue_.push_back({texture->id(), texture, 0});
}

int UploadPacer::bandRows(const Texture& texture) const {
  const int rows = bands_ ? bands_(texture) : texture.height();
  return rows > 0 ? std::min(rows, texture.height()) : texture.height();
}

std::size_t UploadPacer::copyRows(Pending& p, const Texture& texture, int rows) {
  rows = std::min(rows, texture.height() - p.rowsDone);
  if (rows <= 0) return 0;
  copy_(texture, p.rowsDone, rows);
  p.rowsDone += rows;
  return static_cast<std::size_t>(rows) * static_cast<std::size_t>(texture.width()) * 4;
}

void UploadPacer::preferFirst(const DrawList& quads) {
  // Stable: the front keeps the drawing order, the rest its own.
  std::deque<Pending> front;
  for (const DrawQuad& q : quads) {
    if (!q.texture) continue;
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [&](const Pending& p) { return p.id == q.texture->id(); });
    if (it == queue_.end()) continue;
    front.push_back(std::move(*it));
    queue_.erase(it);
  }
  for (auto it = front.rbegin(); it != front.rend(); ++it)
    queue_.push_front(std::move(*it));
}

std::size_t UploadPacer::copyAhead() {
  std::size_t charged = 0, copied = 0;
  for (auto it = queue_.begin(); it != queue_.end();) {
    std::shared_ptr<const Texture> texture = it->texture.lock();
    if (!texture || it->rowsDone >= texture->height()) {
      // Gone from the cache before its turn, or finished by a draw.
      it = queue_.erase(it);
      continue;
    }
    // Not decoded yet, or its band's copy would not fit what is left: the next one may; this
    // one keeps its place, and is first in line next frame.
    const int band = bandRows(*texture);
    const int bandEnd = std::min(texture->height(), (it->rowsDone / band + 1) * band);
    const std::size_t rowBytes = static_cast<std::size_t>(texture->width()) * 4;
    const bool making = it->rowsDone % band == 0;
    const std::size_t bandBytes = static_cast<std::size_t>(bandEnd - it->rowsDone) * rowBytes;
    if (!texture->isReady() || (making && charged > 0 && charged + bandBytes > budget_)) {
      ++it;
      continue;
    }
    if (making) charged += bandBytes;
    const std::size_t left = budget_ > charged ? budget_ - charged : 0;
    int rows = static_cast<int>(std::min<std::size_t>(left / rowBytes, kMaxPictureSide));
    // A copy made must get its first band; a copy begun with nothing spent yet moves too.
    if (rows == 0 && (making || charged == 0)) rows = 1;
    if (rows == 0) break;
    const std::size_t bytes = copyRows(*it, *texture, std::min(rows, bandEnd - it->rowsDone));
    charged += bytes;
    copied += bytes;
    if (it->rowsDone < bandEnd) break;  // the budget is spent
    // The band is full: the picture's next band, if it has one, is weighed like a new copy.
    if (it->rowsDone >= texture->height()) it = queue_.erase(it);
  }
  return copied;
}

std::size_t UploadPacer::finish(const Texture& texture) {
  auto it = std::find_if(queue_.begin(), queue_.end(),
                         [&](const Pending& p) { return p.id == texture.id(); });
  Pending unexpected{texture.id(), {}, 0};
  Pending& p = it != queue_.end() ? *it : unexpected;
  texture.rgba();  // the wait for its decode is the decoder's time, not the copy's
  std::size_t copied = copyRows(p, texture, texture.height());
  if (it != queue_.end()) queue_.erase(it);
  return copied;
}

std::size_t UploadPacer::finishAll() {
  std::size_t copied = 0;
  while (!queue_.empty()) {
    Pending p = std::move(queue_.front());
    queue_.pop_front();
    if (std::shared_ptr<const Texture> texture = p.texture.lock()) {
      texture->rgba();
      copied += copyRows(p, *texture, texture->height());
    }
  }
  return copied;
}

}  // namespace eng
