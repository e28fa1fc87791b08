// SPDX-License-Identifier: GPL-3.0-or-later
// The persistent singleton that fetches, once per run, the content of the two cross-promotion
// spots (a small icon and a full-screen pop-up): for each an XML feed, one entry picked at
// random, its store link and its picture. A failure is logged and leaves that spot not ready.
#pragma once

#include "engine/core/PersistentSingleton.h"
#include "engine/core/Ref.h"
#include "engine/net/Http.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <string>

class CrossPromotionManager : public hh::PersistentSingleton<CrossPromotionManager> {
public:
    // Feed documents are small; a larger body is refused, which also bounds the parsed tree.
    static constexpr size_t kMaxFeedBytes = 1024 * 1024;

    std::string IconAdXmlFileLink;
    bool IsIconAdReadyToDisplay = false;
    hh::TexturePtr IconAdTexture;
    std::string IconAdStoreLink;
    std::string PopUpAdXmlFileLink;
    bool IsPopUpAdReadyToDisplay = false;
    hh::TexturePtr PopUpAdTexture;
    std::string PopUpAdStoreLink;

    // The live manager; made on an object "CrossPromotionManager" (with no feed addresses)
    // if none exists.
    static CrossPromotionManager* Instance();

    bool IsIconAdReady() const { return IsIconAdReadyToDisplay; }
    const hh::TexturePtr& GetIconAdImage() const { return IconAdTexture; }
    const std::string& GetIconAdStoreLink() const { return IconAdStoreLink; }
    bool IsPopUpAdReady() const { return IsPopUpAdReadyToDisplay; }
    const hh::TexturePtr& GetPopUpAdImage() const { return PopUpAdTexture; }
    const std::string& GetPopUpAdStoreLink() const { return PopUpAdStoreLink; }

    void OnDestroy() override;
    void Describe(hh::StateList& out) const override;

protected:
    void AwakeRegistered() override;

private:
    // The fields one spot's routines work on.
    struct Feed {
        const char* Label;          // "Icon" or "PopUp"
        const char* PictureRoutine; // by name, so it can be stopped by name
        const char* NoEntryMessage;
        const char* EmptyLinkMessage;
        std::string* Link;
        std::string* StoreLink;
        hh::TexturePtr* Texture;
        bool* Ready;
        hh::HttpRequestPtr* XmlRequest;
        hh::HttpRequestPtr* ImgRequest;
    };
    Feed IconFeed();
    Feed PopUpFeed();

    hh::Routine LoadIconAdXmlCo();
    hh::Routine LoadPopUpAdXmlCo();
    hh::Routine DownloadIconAdImageCo(std::string iconadimagelink);
    hh::Routine DownloadPopUpAdImageCo(std::string fullscreenadimagelink);
    hh::Routine LoadFeedCo(Feed feed);
    hh::Routine DownloadImageCo(Feed feed, std::string address);
    void ReadFeed(const Feed& feed, const hh::HttpRequest& request);
    void StorePicture(const Feed& feed, const hh::HttpRequest& request);

    hh::HttpRequestPtr IconXmlWebRequest;
    hh::HttpRequestPtr PopUpXmlWebRequest;
    hh::HttpRequestPtr IconImgWebRequest;
    hh::HttpRequestPtr PopUpImgWebRequest;
};
