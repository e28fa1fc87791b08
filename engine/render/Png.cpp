// SPDX-License-Identifier: GPL-3.0-or-later
// PNG output for screenshots (stb_image_write, kept private to this file).
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Window.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace hh {

bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba,
              std::string* why) {
    auto fail = [&](const std::string& text) {
        Log::Error("screenshot not saved: " + text);
        if (why)
            *why = text;
        return false;
    };
    if (width <= 0 || height <= 0 || !rgba)
        return fail("there are no pixels for '" + PrintablePath(path) + "'");
    // Encoded in memory, then written the careful way: a full disk or a device is an error,
    // never a truncated picture reported as saved.
    int size = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba, width * 4, width, height, 4, &size);
    if (!png || size <= 0) {
        STBIW_FREE(png);
        return fail("'" + PrintablePath(path) + "' could not be encoded");
    }
    std::string error;
    const bool written = WriteFile(path, std::string_view(reinterpret_cast<const char*>(png), size),
                                   FolderRule::AsNamed, &error);
    STBIW_FREE(png);
    if (!written)
        return fail(error);
    return true;
}

} // namespace hh
