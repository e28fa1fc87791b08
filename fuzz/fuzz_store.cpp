// SPDX-License-Identifier: GPL-3.0-or-later
// The store opening arbitrary bytes as its file: it reads them or moves them aside, and the
// store it gives takes a save that a second opening reads back.
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hh::Log::SetEcho(false);
    hh::Log::Clear();
    static const fs::path dir = [] {
        // Memory-backed when there is one: every save syncs, and disks make that slow.
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "hh-fuzz-store-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        return fs::path(tmpl);
    }();
    for (const auto& e : fs::directory_iterator(dir))
        fs::remove_all(e.path());
    {
        std::ofstream out(dir / hh::PrefsStore::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        hh::PrefsStore store(dir);
        store.GetInt("Curreny", 0);
        store.All();
        store.SetInt("Curreny", 1234);
        if (store.IsPersistent() && !store.Save())
            std::abort(); // a store that says it can write must write
    }
    hh::PrefsStore again(dir);
    if (again.IsPersistent() && again.GetInt("Curreny", 0) != 1234)
        std::abort();
    return 0;
}
