// The one walk over a node tree. Drawing, input routing, name lookup and every tool and test that
// looks through a screen go through it, so they all agree on the order: parents are entered
// before their children, and visited in drawing order (the children below depth 0, the node,
// then its other children).
#pragma once

#include <type_traits>
#include <utility>

#include "invariant.h"
#include "node.h"

namespace eng {

// What entering a node decides.
enum class Walk {
  Into,  // visit it and go below it
  Past,  // leave out it and everything below it
  Stop,  // end the whole walk
};

// Walks the subtree of `node` (a Node or a const Node). The visitor may have any of
//   Walk enter(N&)  called before anything below the node; Walk::Into when it is missing
//   void visit(N&)  called in drawing order
//   void leave(N&)  called after everything below the node
// Returns false when the walk was stopped.
template <class N, class Visitor>
bool walkTree(N& node, Visitor& visitor) {
  static_assert(std::is_same_v<std::remove_const_t<N>, Node> || std::is_base_of_v<Node, N>);
  using Child = std::conditional_t<std::is_const_v<N>, const Node, Node>;
  if constexpr (requires { visitor.enter(node); }) {
    const Walk walk = visitor.enter(node);
    if (walk == Walk::Stop) return false;
    if (walk == Walk::Past) return true;
  }
  const std::size_t count = node.childCount();
#ifndef NDEBUG
  for (std::size_t k = 1; k < count; ++k)
    ENGINE_INVARIANT(node.childAt(k - 1)->depth() <= node.childAt(k)->depth(),
                     "children out of depth order");
#endif
  std::size_t i = 0;
  for (; i < count && node.childAt(i)->depth() < 0; ++i)
    if (!walkTree(static_cast<Child&>(*node.childAt(i)), visitor)) return false;
  if constexpr (requires { visitor.visit(node); }) visitor.visit(node);
  for (; i < count; ++i)
    if (!walkTree(static_cast<Child&>(*node.childAt(i)), visitor)) return false;
  if constexpr (requires { visitor.leave(node); }) visitor.leave(node);
  return true;
}

// Calls `fn(node)` on every node of the subtree, parents first, children in their order. `fn` may
// return a Walk (to leave out a subtree or stop) or nothing.
template <class N, class Fn>
void forEachNode(N& root, Fn&& fn) {
  using Child = std::conditional_t<std::is_const_v<N>, const Node, Node>;
  struct Enter {
    Fn& fn;
    Walk enter(Child& n) {
      if constexpr (std::is_same_v<decltype(fn(n)), Walk>) {
        return fn(n);
      } else {
        fn(n);
        return Walk::Into;
      }
    }
  } visitor{fn};
  walkTree(static_cast<Child&>(root), visitor);
}

// Calls `fn(node)` on every node of the subtree in drawing order.
template <class N, class Fn>
void forEachInDrawingOrder(N& root, Fn&& fn) {
  using Child = std::conditional_t<std::is_const_v<N>, const Node, Node>;
  struct Visit {
    Fn& fn;
    void visit(Child& n) { fn(n); }
  } visitor{fn};
  walkTree(static_cast<Child&>(root), visitor);
}

}  // namespace eng
