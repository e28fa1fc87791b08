// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the manual page hitchhaul(6) at build time, its flags from the same table --help prints,
// so the two cannot drift apart. Usage: make_manpage OUT_FILE
#include "app/Options.h"
#include "engine/platform/Version.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// roff takes a leading '.' or '\'' as a request and '-' as a hyphen; '\' starts an escape.
std::string Roff(const std::string& text) {
    // Escapes in a single pass over the input, so the backslashes it adds are not escaped again:
    // "a-b" becomes "a\-b".
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // Only the first character of the text is tested. "\&" prints nothing but moves the dot or
    // quote off the start of the line, so ".json" becomes "\&.json" and is set as text.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted. A wrong call returns 2 and a failed write returns 1, so a
    // build step can tell them apart and stops on either.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_manpage OUT_FILE\n");
        return 2;
    }
    // Opening is not tested here. If it fails, the stream stays in its failed state, the writes
    // below do nothing, and the test after close() reports it.
    std::ofstream out(argv[1]);
    // The date field of .TH is left empty, so the page does not change with the day it is built.
    // The literals bypass Roff() and carry their own escapes; the "name \- description" form under
    // NAME is what whatis and apropos look for.
    out << ".TH HITCHHAUL 6 \"\" \"" << Roff(hh::GameTitle()) << "\" \"Games\"\n"
        << ".SH NAME\n"
        << "hitchhaul \\- drive a farm tractor, couple its trailer and park the rig in time\n"
        << ".SH SYNOPSIS\n"
        << ".B hitchhaul\n"
        << "[\\fIflags\\fR]\n"
        << ".SH DESCRIPTION\n"
        << "A single-player 3D driving game. Walk to the tractor, press Enter beside it to get "
           "in,\n"
        << "start the engine, back onto the trailer's hitch to couple it, choose a cargo and\n"
        << "drive to the parking point before the countdown runs out. Five modes of fifteen\n"
        << "levels, coins, and a showroom of six tractors and three trailers.\n"
        << ".PP\n"
        << "W A S D or the arrows walk, accelerate and brake; S at a standstill backs up; Q and\n"
        << "E shift down and up; Space is the handbrake; Enter gets in; F12 saves a screenshot.\n"
        << ".SH OPTIONS\n";
    // Each flag becomes a .TP entry: the line after .TP is the tag and the next one its indented
    // text. A flag "--x" with the value "FILE" gives ".B \-\-x \fIFILE\fR".
    for (const FlagHelp& f : Flags()) {
        out << ".TP\n.B " << Roff(f.Flag);
        // An empty Value means the flag takes none. The test reads its first character, so the
        // pointer must not be null.
        if (*f.Value)
            out << " \\fI" << Roff(f.Value) << "\\fR";
        // The help text starts a line of its own, which is where the guard in Roff() for a leading
        // dot or quote matters.
        out << "\n" << Roff(f.Text) << "\n";
    }
    // This text goes to roff as written: a line that starts with a dot is a request, so when
    // rewrapping, keep ordinary words such as "../share" away from the start of a line.
    out << ".SH SCRIPTS\n"
        << "A script holds one step a line; \\fB#\\fR starts a comment.\n"
        << "\\fBwait\\fR \\fIS\\fR lets S seconds pass;\n"
        << "\\fBclick\\fR \\fIPATH\\fR presses and releases the button at an object path;\n"
        << "\\fBdown\\fR and \\fBup\\fR \\fIPATH\\fR press and release the pointer there;\n"
        << "\\fBkey\\fR \\fINAME S\\fR holds a key for S seconds;\n"
        << "\\fBdump\\fR \\fIFILE\\fR writes the state dump.\n"
        << "Seconds run from 0 to 1000000.\n"
        << ".SH FILES\n"
        << ".TP\n.I $XDG_DATA_HOME/hitchhaul/prefs.db\n"
        << "Coins, unlocks, selections and settings (default ~/.local/share/hitchhaul).\n"
        << ".TP\n.I $XDG_CONFIG_HOME/hitchhaul/settings.json\n"
        << "The player's own settings; each key given replaces the shipped one\n"
        << "(default ~/.config/hitchhaul).\n"
        << ".TP\n.I $XDG_PICTURES_DIR\n"
        << "Where F12 saves screenshots (default ~/Pictures).\n"
        << ".TP\n.I /usr/share/games/hitchhaul\n"
        << "The game's data: levels, shipped settings, fonts; found from the program's own\n"
        << "place, as ../share/games/hitchhaul beside its folder.\n"
        << ".SH ENVIRONMENT\n"
        << ".TP\n.B HH_DATA_DIR\n"
        << "Use this data folder instead of the one beside the program.\n"
        << ".TP\n.B HH_SETTINGS\n"
        << "Read the settings from this file instead of the shipped one.\n"
        << ".TP\n.B SDL_AUDIODRIVER=dummy\n"
        << "Mix sound silently, without an audio device.\n"
        << ".SH EXIT STATUS\n"
        << "0 after a clean run; 1 when the game's data is missing or damaged, a script step\n"
        << "fails, or an autopilot level is not completed; 2 for an unknown flag or a bad value.\n";
    // Closing flushes what is still buffered, so an error such as a full disk may show only now.
    // Testing the stream before this, or leaving the close to the destructor, would miss it and
    // return 0 for a cut-off page.
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_manpage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
