// A fixed family of things numbered as the screen numbers them (pimples 1 to 6, looks 1 to 9),
// so that element n is the one the game calls n.
#pragma once

#include <array>

namespace game {

template <class T, int First, int Count>
class Numbered {
 public:
  static constexpr int kFirst = First;
  static constexpr int kLast = First + Count - 1;
  static constexpr int kCount = Count;
  T& operator[](int n) { return items_[n - First]; }
  const T& operator[](int n) const { return items_[n - First]; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::array<T, Count> items_{};
};

}  // namespace game
