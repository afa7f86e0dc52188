#pragma once

#include <memory>
#include <type_traits>

namespace peekshot::engine {

class Object;

// A reference that may be held across frames: it reads as empty once its object has been
// removed, instead of dangling. Works for objects and for components (which die with
// their object).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }

  void reset(T* p = nullptr) {
    m_ptr = p;
    if (!p) {
      m_life.reset();
    } else if constexpr (std::is_base_of_v<Object, T>) {
      m_life = p->lifeToken();
    } else {
      m_life = p->object().lifeToken();
    }
  }
  T* get() const { return m_ptr && !m_life.expired() ? m_ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

 private:
  T* m_ptr = nullptr;
  std::weak_ptr<const void> m_life;
};

}  // namespace peekshot::engine
