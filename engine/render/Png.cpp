// SPDX-License-Identifier: GPL-3.0-or-later
// PNG output for screenshots (stb_image_write, kept private to this file).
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

bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        Log::Error("screenshot has no pixels: '" + path + "' not written");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
        Log::Error("could not write screenshot '" + path + "'");
        return false;
    }
    return true;
}

} // namespace hh
