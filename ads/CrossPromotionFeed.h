// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a cross-promotion feed document: every element "ad" at any depth is an entry; one is
// picked at random with the engine's shared generator, and its "adstorelink" and "adimagelink"
// children give the store link and the picture address (inner text, untrimmed: see
// LinkAsWritten).
#pragma once

#include <string>
#include <string_view>

struct CrossPromotionPick {
    enum class Outcome { Picked, NotXml, NoEntry, NoStoreLink, NoImageLink };
    Outcome Result = Outcome::NoEntry;
    int EntryCount = 0;
    int Index = -1;
    std::string StoreLink; // set from Outcome NoImageLink on
    std::string ImageLink;
    std::string ParserError; // NotXml: the parser's description and offset
};

// Non-recursive throughout: a document nested a hundred thousand deep is read like any other.
CrossPromotionPick PickCrossPromotionEntry(std::string_view document);

// An address as a person wrote it in the feed, without the blanks and line breaks around it (a
// feed that puts each value on its own line keeps them in the text): the store link a tap opens
// and the picture address fetched. Blanks inside are left for the address check to refuse.
std::string_view LinkAsWritten(std::string_view link);
