#pragma once

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

// Room for one object that a test destroys while work of it is still out.
// Once destroyed its bytes are painted over, so that work which resumes and
// still reaches the object shows: it writes over the paint (or crashes on
// it), and untouched() turns false. Without a sanitizer, a plain destroyed
// object would take such a write silently.
template <typename T>
class GoneObject {
public:
    GoneObject() = default;
    GoneObject(const GoneObject &) = delete;
    GoneObject &operator=(const GoneObject &) = delete;
    ~GoneObject() {
        if (live_) object()->~T();
    }

    template <typename... Args>
    T *make(Args &&...args) {
        T *made = new (bytes_) T(std::forward<Args>(args)...);
        live_ = true;
        return made;
    }
    void destroy() {
        object()->~T();
        live_ = false;
        std::memset(bytes_, kPaint, sizeof bytes_);
    }
    bool untouched() const {
        return std::all_of(std::begin(bytes_), std::end(bytes_), [](unsigned char b) { return b == kPaint; });
    }

private:
    static constexpr unsigned char kPaint = 0xA5;
    T *object() { return std::launder(reinterpret_cast<T *>(bytes_)); }

    alignas(T) unsigned char bytes_[sizeof(T)];
    bool live_ = false;
};
