// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/levelcheck/PlayerLevelCheck.h"

#include "engine/core/Files.h"
#include "scenes/GamePlayScene.h"
#include "state/MachineTable.h"
#include "tools/levelcheck/LevelCheck.h"

#include <cmath>
#include <cstdio>

namespace {

// A name for the copy: the file's own when it is a safe one, else the level's name with every
// other character turned into '_'.
std::string ImportStem(const std::filesystem::path& file, const PlayerLevelInfo& info) {
    // An accepted own stem is returned unchanged: neither the character replacement nor the cut to
    // 56 below applies to it.
    const std::string own = file.stem().string();
    if (ValidPlayerLevelStem(own))
        return own;
    std::string stem;
    // The loop works byte by byte, so in UTF-8 a letter such as "é" takes two bytes and becomes
    // "__".
    for (char c : info.Name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ' ';
        stem += plain ? c : '_';
    }
    // Spaces are kept inside a name but dropped from its front. A name of nothing but spaces ends
    // up empty here and falls through to "level".
    while (!stem.empty() && stem.front() == ' ')
        stem.erase(stem.begin());
    if (stem.empty())
        stem = "level";
    return stem.substr(0, 56);
}

} // namespace

int CheckTractorIndex() {
    return 0; // the table runs from the weakest up
}

int CheckTrailerIndex() {
    int heaviest = 0;
    // The strict comparison keeps the lowest index when several trailers share the greatest mass.
    for (int i = 1; i < kTrailerCount; ++i)
        if (kTrailerTable[static_cast<size_t>(i)].MassKg >
            kTrailerTable[static_cast<size_t>(heaviest)].MassKg)
            heaviest = i;
    return heaviest;
}

PlayerLevelCheck CheckPlayerLevel(PlayerLevelLoad load) {
    PlayerLevelCheck check;
    if (!load) {
        check.Verdict = PlayerLevelVerdict::Broken;
        // The message is built before the move below, which may leave load.Error empty. Play and
        // ProposedCountdownSeconds keep their defaults, since a broken level is never driven.
        check.Line = "broken: " + load.Error;
        check.Load = std::move(load);
        return check;
    }
    const PlayerLevelLoad& kept = KeepPlayerLevel(load);
    check.Load = kept;
    check.Play =
        PlayChoiceHeadless(PlayerLevelChoice(kept), CheckTractorIndex(), CheckTrailerIndex());
    // Reaching the goal is not enough, the time must fit too: with a countdown of 120, a run of
    // 120.0 s passes and one of 120.1 s does not.
    const int countdown = kept.Info.CountdownSeconds;
    const bool completed =
        check.Play.Outcome == AutopilotOutcome::Completed && check.Play.Seconds <= countdown;
    check.Verdict = completed ? PlayerLevelVerdict::Completed : PlayerLevelVerdict::NotCompleted;
    // Rounded up to whole seconds: 100.2 s gives 140.28, so 141 is proposed. It is worked out for
    // runs that were not completed as well.
    check.ProposedCountdownSeconds = static_cast<int>(std::ceil(check.Play.Seconds * 1.4));
    // Time left stops at zero: a countdown of 90 with 95.5 s used shows 0, not -5.5.
    check.Line = "countdown " + std::to_string(countdown) + " s, time used " +
                 RunSeconds(check.Play.Seconds) + ", time left " +
                 RunSeconds(std::max(0.0, countdown - check.Play.Seconds)) + ": ";
    if (completed) {
        check.Line += "completed";
    } else {
        check.Line += std::string("not completed: ") + RunOutcomeName(check.Play.Outcome);
        if (!check.Play.Phase.empty())
            check.Line += " (" + check.Play.Phase + ")";
    }
    return check;
}

PlayerLevelCheck CheckPlayerLevelFile(const std::filesystem::path& file) {
    return CheckPlayerLevel(LoadPlayerLevel(file));
}

PlayerLevelImport ImportPlayerLevel(const std::filesystem::path& file,
                                    const std::filesystem::path& folder) {
    PlayerLevelImport result;
    // The file is read once, and these same bytes are parsed, compared and written, so a change on
    // disk during the autopilot run cannot slip an unchecked level into the folder. When reading
    // fails, the verdict stays at its default, Broken.
    const hh::FileRead read = hh::ReadFile(file, kMaxLevelFileBytes);
    if (!read) {
        result.Message = "Refused " + hh::PrintablePath(file) + ": " +
                         (read.TooLarge ? std::string("file too large") : read.Reason);
        return result;
    }
    const PlayerLevelCheck check =
        CheckPlayerLevel(ParsePlayerLevel(read.Bytes, hh::PrintablePath(file.filename())));
    result.Verdict = check.Verdict;
    if (check.Verdict != PlayerLevelVerdict::Completed) {
        result.Message = "Refused " + hh::PrintablePath(file) + ": " + check.Line;
        return result;
    }
    const std::string stem = ImportStem(file, check.Load.Info);
    std::filesystem::path target;
    // Tries "field.json", then "field-2.json" up to "field-99.json", and stops at the first name
    // it can use.
    for (int n = 1; n < 100 && target.empty(); ++n) {
        const auto candidate =
            folder / ((n == 1 ? stem : stem + "-" + std::to_string(n)) + ".json");
        // A name is usable when nothing is there or when the file there holds the same bytes, so
        // importing a level twice reuses its name. A file that exists but cannot be read, or is
        // over the size limit, counts as taken.
        const hh::FileRead there = hh::ReadFile(candidate, kMaxLevelFileBytes);
        if (there.State == hh::FileRead::Status::Missing || (there && there.Bytes == read.Bytes))
            target = candidate;
    }
    std::string why;
    // An empty target short-circuits the write, so `why` is filled only by a failed write and the
    // message picks its reason by the same test.
    if (target.empty() || !hh::WriteFile(target, read.Bytes, hh::FolderRule::Own, &why)) {
        // Replaces the Completed verdict copied from the check, as the level passed but no copy
        // was stored.
        result.Verdict = PlayerLevelVerdict::NotCompleted;
        result.Message = "Refused " + hh::PrintablePath(file) + ": " +
                         (target.empty() ? "no free name in " + hh::PrintablePath(folder) : why);
        return result;
    }
    result.Written = target;
    result.Message = "Imported and checked \"" + check.Load.Info.Name + "\" as " +
                     hh::PrintablePath(target) + ": " + check.Line;
    return result;
}
