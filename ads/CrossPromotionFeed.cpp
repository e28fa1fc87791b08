// SPDX-License-Identifier: GPL-3.0-or-later
// Feed document reading with pugixml.
#include "ads/CrossPromotionFeed.h"

#include "engine/core/Random.h"

#include <pugixml.hpp>

#include <vector>

namespace {

// Depth-first successor of `n` inside `root` (pugixml links parents, so no stack is needed).
pugi::xml_node Next(pugi::xml_node n, pugi::xml_node root) {
    if (n.first_child())
        return n.first_child();
    while (n && n != root && !n.next_sibling())
        n = n.parent();
    if (!n || n == root)
        return {};
    return n.next_sibling();
}

std::vector<pugi::xml_node> Elements(pugi::xml_node root, std::string_view name) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node n = root.first_child(); n; n = Next(n, root)) {
        if (n.type() == pugi::node_element && name == n.name())
            out.push_back(n);
    }
    return out;
}

std::string InnerText(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node n = node.first_child(); n; n = Next(n, node)) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            text += n.value();
    }
    return text;
}

// The parser is lenient about the document level: it reads several root elements, or text
// beside the root, without complaint. Such a body is no well-formed document, so it is refused
// like any other broken one. Read as a fragment, so that text beside the root shows up as nodes.
// Empty when the document level is sound.
std::string DocumentLevelFault(const pugi::xml_document& doc) {
    int roots = 0;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element)
            ++roots;
        else if (n.type() == pugi::node_cdata ||
                 (n.type() == pugi::node_pcdata && std::string_view(n.value()).find_first_not_of(
                                                       " \t\r\n") != std::string_view::npos))
            return "text outside the root element";
    }
    if (roots == 0)
        return "No document element found";
    return roots > 1 ? "more than one root element" : "";
}

} // namespace

CrossPromotionPick PickCrossPromotionEntry(std::string_view document) {
    CrossPromotionPick pick;
    pugi::xml_document doc;
    // Whitespace-only text is kept so that a link's inner text is exactly what the feed says.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(document.data(), document.size(),
                        pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment);
    if (!parsed) {
        pick.Result = CrossPromotionPick::Outcome::NotXml;
        pick.ParserError =
            std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return pick;
    }
    if (std::string fault = DocumentLevelFault(doc); !fault.empty()) {
        pick.Result = CrossPromotionPick::Outcome::NotXml;
        pick.ParserError = std::move(fault);
        return pick;
    }
    const std::vector<pugi::xml_node> entries = Elements(doc, "ad");
    pick.EntryCount = static_cast<int>(entries.size());
    if (entries.empty()) {
        pick.Result = CrossPromotionPick::Outcome::NoEntry;
        return pick;
    }
    pick.Index = hh::Random::Range(0, pick.EntryCount);
    const pugi::xml_node entry = entries[static_cast<size_t>(pick.Index)];
    const pugi::xml_node store = entry.child("adstorelink");
    if (!store) {
        pick.Result = CrossPromotionPick::Outcome::NoStoreLink;
        return pick;
    }
    pick.StoreLink = InnerText(store);
    const pugi::xml_node image = entry.child("adimagelink");
    if (!image) {
        pick.Result = CrossPromotionPick::Outcome::NoImageLink;
        return pick;
    }
    pick.ImageLink = InnerText(image);
    pick.Result = CrossPromotionPick::Outcome::Picked;
    return pick;
}

std::string_view LinkAsWritten(std::string_view link) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = link.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return link.substr(first, link.find_last_not_of(kBlanks) - first + 1);
}
