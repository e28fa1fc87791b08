// SPDX-License-Identifier: GPL-3.0-or-later
// Cross-promotion feed: fetch, parse, pick, download.
#include "ads/CrossPromotionManager.h"

#include "ads/CrossPromotionFeed.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpSystem.h"
#include "engine/platform/Platform.h"

#include <vector>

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

} // namespace

CrossPromotionManager* CrossPromotionManager::Instance() {
    return RegisteredOrCreated("CrossPromotionManager");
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

void CrossPromotionManager::AwakeRegistered() {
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
    // A plain pointer: the guard keeps the request alive while the routine waits. A shared_ptr
    // captured by value in the co_await operand was released twice here under GCC 12 (ASan).
    const hh::HttpRequest* request = guard.Request.get();
    co_await hh::WaitUntil([request] { return request->IsDone(); });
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
    using Outcome = CrossPromotionPick::Outcome;
    CrossPromotionPick pick = PickCrossPromotionEntry(*request.Body());
    const std::string what = std::string("Cross promotion ") + feed.Label;
    switch (pick.Result) {
    case Outcome::NotXml:
        hh::Log::Error(what + " feed is not well-formed XML: " + pick.ParserError);
        return;
    case Outcome::NoEntry:
        hh::Log::Write(feed.NoEntryMessage);
        return;
    case Outcome::NoStoreLink:
        hh::Log::Error(what + " ad has no adstorelink element");
        return;
    case Outcome::NoImageLink:
        *feed.StoreLink = std::move(pick.StoreLink);
        hh::Log::Error(what + " ad has no adimagelink element");
        return;
    case Outcome::Picked:
        break;
    }
    *feed.StoreLink = std::move(pick.StoreLink);
    // Read as the store link is, then held to the same rule as any address the game opens.
    std::string address(LinkAsWritten(pick.ImageLink));
    if (const std::string why = hh::Platform::RefusalReason(address); !why.empty()) {
        hh::Log::Error(what + " picture address refused: " + why);
        return;
    }
    if (feed.Ready == &IsIconAdReadyToDisplay)
        StartRoutine(feed.PictureRoutine, DownloadIconAdImageCo(std::move(address)));
    else
        StartRoutine(feed.PictureRoutine, DownloadPopUpAdImageCo(std::move(address)));
}

hh::Routine CrossPromotionManager::DownloadImageCo(Feed feed, std::string address) {
    *feed.ImgRequest = hh::HttpSystem::Shared().GetPicture(address);
    AbortUnlessDone guard{*feed.ImgRequest};
    // A plain pointer: the guard keeps the request alive while the routine waits. A shared_ptr
    // captured by value in the co_await operand was released twice here under GCC 12 (ASan).
    const hh::HttpRequest* request = guard.Request.get();
    co_await hh::WaitUntil([request] { return request->IsDone(); });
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
