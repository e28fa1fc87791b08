// Cross-promotion feed: fetch, parse, pick, download.
#include "ads/CrossPromotionManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/HttpSystem.h"

#include <pugixml.hpp>

#include <vector>

hh::Ref<CrossPromotionManager> CrossPromotionManager::instance;

namespace {

// Stops a routine's transfer when the routine is ended mid-wait (its object deactivated or
// destroyed), so no download runs on for a spot nobody will read. Holds its own reference: the
// component's fields may already be gone when a routine frame is torn down.
struct AbortUnlessDone {
    hh::HttpRequestPtr Request;
    ~AbortUnlessDone() {
        if (Request && !Request->IsDone())
            Request->Abort();
    }
};

// Every element named `name` below `root`, in document order. Iterative, so a hostile document
// nested thousands deep cannot exhaust the stack.
std::vector<pugi::xml_node> Descendants(pugi::xml_node root, const char* name) {
    std::vector<pugi::xml_node> out;
    pugi::xml_node n = root.first_child();
    while (n) {
        if (n.type() == pugi::node_element && std::string_view(n.name()) == name)
            out.push_back(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != root && !n.next_sibling())
            n = n.parent();
        if (!n || n == root)
            break;
        n = n.next_sibling();
    }
    return out;
}

// All text inside `node`, concatenated in document order, untrimmed.
std::string InnerText(pugi::xml_node node) {
    std::string text;
    pugi::xml_node n = node.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            text += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != node && !n.next_sibling())
            n = n.parent();
        if (!n || n == node)
            break;
        n = n.next_sibling();
    }
    return text;
}

} // namespace

CrossPromotionManager* CrossPromotionManager::Instance() {
    if (CrossPromotionManager* live = instance.Get())
        return live;
    return hh::GameObject::Create("CrossPromotionManager")->AddComponent<CrossPromotionManager>();
}

CrossPromotionManager::Feed CrossPromotionManager::IconFeed() {
    return {"Icon",
            "DownloadIconAdImageCo",
            "Cross Promotion Icon Ad Xml File Found But No Ad Node Found",
            "Cross Promotion Icon Ad Xml File Link Is Empty",
            &IconAdXmlFileLink,
            &IconAdStoreLink,
            &IconAdTexture,
            &IsIconAdReadyToDisplay,
            &IconXmlWebRequest,
            &IconImgWebRequest};
}

CrossPromotionManager::Feed CrossPromotionManager::PopUpFeed() {
    return {"PopUp",
            "DownloadPopUpAdImageCo",
            "Cross Promotion Full Screen Ad Xml File Found But No Ad Node Found",
            "Cross Promotion Full Screen Ad Xml File Link Is Empty",
            &PopUpAdXmlFileLink,
            &PopUpAdStoreLink,
            &PopUpAdTexture,
            &IsPopUpAdReadyToDisplay,
            &PopUpXmlWebRequest,
            &PopUpImgWebRequest};
}

void CrossPromotionManager::Awake() {
    if (CrossPromotionManager* live = instance.Get(); live && live != this) {
        hh::GameObject::Destroy(&Owner());
        return;
    }
    instance = this;
    registered_ = true;
    hh::GameObject::DontDestroyOnLoad(&Owner());
    StartRoutine("LoadIconAdXmlCo", LoadIconAdXmlCo());
    StartRoutine("LoadPopUpAdXmlCo", LoadPopUpAdXmlCo());
}

void CrossPromotionManager::OnDestroy() {
    for (hh::HttpRequestPtr* r :
         {&IconXmlWebRequest, &PopUpXmlWebRequest, &IconImgWebRequest, &PopUpImgWebRequest}) {
        if (*r)
            (*r)->Abort();
        r->reset();
    }
}

hh::Routine CrossPromotionManager::LoadIconAdXmlCo() {
    return LoadFeedCo(IconFeed());
}

hh::Routine CrossPromotionManager::LoadPopUpAdXmlCo() {
    return LoadFeedCo(PopUpFeed());
}

hh::Routine CrossPromotionManager::DownloadIconAdImageCo(std::string iconadimagelink) {
    return DownloadImageCo(IconFeed(), std::move(iconadimagelink));
}

hh::Routine CrossPromotionManager::DownloadPopUpAdImageCo(std::string fullscreenadimagelink) {
    return DownloadImageCo(PopUpFeed(), std::move(fullscreenadimagelink));
}

hh::Routine CrossPromotionManager::LoadFeedCo(Feed feed) {
    if (feed.Link->empty()) {
        // Not configured: the spot simply stays hidden.
        hh::Log::Write(feed.EmptyLinkMessage);
        co_return;
    }
    *feed.XmlRequest = hh::HttpSystem::Shared().Get(*feed.Link, kMaxFeedBytes);
    AbortUnlessDone guard{*feed.XmlRequest};
    co_await hh::WaitUntil([request = guard.Request] { return request->IsDone(); });
    ReadFeed(feed, *guard.Request);
    feed.XmlRequest->reset();
}

void CrossPromotionManager::ReadFeed(const Feed& feed, const hh::HttpRequest& request) {
    if (request.IsNetworkError() || request.IsHttpError()) {
        hh::Log::Write(request.Error());
        return;
    }
    if (!request.IsDone()) {
        hh::Log::Write("Not Downloaded Yet");
        return;
    }
    if (!request.Body()) {
        hh::Log::Write("Xml Is Empty");
        return;
    }
    pugi::xml_document doc;
    // Whitespace-only text is kept so that a link's inner text is exactly what the feed says.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(request.Body()->data(), request.Body()->size(),
                        pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) {
        hh::Log::Error(std::string("Cross promotion ") + feed.Label +
                       " feed is not well-formed XML: " + parsed.description() + " at offset " +
                       std::to_string(parsed.offset));
        return;
    }
    std::vector<pugi::xml_node> entries = Descendants(doc, "ad");
    if (entries.empty()) {
        hh::Log::Write(feed.NoEntryMessage);
        return;
    }
    const int pick = hh::Random::Range(0, static_cast<int>(entries.size()));
    pugi::xml_node entry = entries[static_cast<size_t>(pick)];
    pugi::xml_node store = entry.child("adstorelink");
    if (!store) {
        hh::Log::Error(std::string("Cross promotion ") + feed.Label +
                       " ad has no adstorelink element");
        return;
    }
    *feed.StoreLink = InnerText(store);
    pugi::xml_node image = entry.child("adimagelink");
    if (!image) {
        hh::Log::Error(std::string("Cross promotion ") + feed.Label +
                       " ad has no adimagelink element");
        return;
    }
    std::string address = InnerText(image);
    if (feed.Ready == &IsIconAdReadyToDisplay)
        StartRoutine(feed.PictureRoutine, DownloadIconAdImageCo(std::move(address)));
    else
        StartRoutine(feed.PictureRoutine, DownloadPopUpAdImageCo(std::move(address)));
}

hh::Routine CrossPromotionManager::DownloadImageCo(Feed feed, std::string address) {
    *feed.ImgRequest = hh::HttpSystem::Shared().GetPicture(address);
    AbortUnlessDone guard{*feed.ImgRequest};
    co_await hh::WaitUntil([request = guard.Request] { return request->IsDone(); });
    StorePicture(feed, *guard.Request);
    feed.ImgRequest->reset();
}

void CrossPromotionManager::StorePicture(const Feed& feed, const hh::HttpRequest& request) {
    if (request.IsNetworkError() || request.IsHttpError()) {
        hh::Log::Write(request.Error());
        return;
    }
    if (!request.IsDone())
        return;
    const auto& picture = request.Picture();
    *feed.Texture = picture ? hh::Texture::FromRgba(picture->Width, picture->Height, picture->Rgba,
                                                    std::string(feed.Label) + "AdTexture")
                            : nullptr;
    if (*feed.Texture) {
        // A UI sprite: clamped edges, no mipmaps.
        (*feed.Texture)->Repeat = false;
        (*feed.Texture)->Mipmaps = false;
        *feed.Ready = true;
    } else {
        hh::Log::Write("Texture Not Found");
    }
}

void CrossPromotionManager::Describe(hh::StateList& out) const {
    out.push_back({"IsIconAdReadyToDisplay", IsIconAdReadyToDisplay});
    out.push_back({"IconAdStoreLink", IconAdStoreLink});
    out.push_back({"IsPopUpAdReadyToDisplay", IsPopUpAdReadyToDisplay});
    out.push_back({"PopUpAdStoreLink", PopUpAdStoreLink});
}
