// Ownership of GDI objects (fonts, brushes, bitmaps): deleted when their owner goes.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace brisora {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};

using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;

}  // namespace brisora
