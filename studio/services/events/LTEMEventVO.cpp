/*
 * Turns a server dictionary into an event and carries its resource from download to enabled offer.
 * StartDownload takes a reference on the event itself, the worker's callbacks only post, and a
 * delivered outcome goes through TakeOutcome first. ChecksumMatches and DownLoadCompleted serve an
 * arrived file, RetryLater a failed try, leading back to StartDownload after a delay. The flags
 * holding_, detached_ and reported_ together decide when the self-reference is given back, and
 * ReleaseHold does it once.
 */
#include "studio/services/events/LTEMEventVO.h"

#include <cctype>
#include <cstdlib>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUtils.h"
#include "LMREngine/Utils/MD5.h"
#include "engine/base/String.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Log.h"
#include "studio/services/events/LTEMEvents.h"

namespace kestrane {
namespace {

using lumora::LMRFileSaverAdapter;
using lumora::LMRString;

constexpr const char* kTag = "LTEventManager";

bool isHexDigest(const std::string& text) {
    if (text.size() != 32) {
        return false;
    }
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// A key that is absent and one that holds a container both give null, so the typed readers fall
// back to their zero for either.
const engine::String* scalar(const engine::Dictionary* parameters, const std::string& key) {
    return parameters ? dynamic_cast<const engine::String*>(parameters->objectForKey(key)) : nullptr;
}

}  // namespace

LTEMEventVO::~LTEMEventVO() {
    // The timer and the downloader can both call into this object, so they are cut off before the
    // rest is released.
    SetRetryTimer(nullptr);
    if (downloader_) {
        downloader_->setResponseDelegate(nullptr);
        downloader_->Flush();
    }
    setDownloader(nullptr);
    setInAppOfferVO(nullptr);
    setParameters(nullptr);
}

engine::Array* LTEMEventVO::CreateEventsArray(const engine::Array* events) {
    engine::Array* made = engine::Array::create();
    for (const engine::Object* entry : events ? *events : *engine::Array::create()) {
        auto* dictionary = dynamic_cast<engine::Dictionary*>(const_cast<engine::Object*>(entry));
        if (!dictionary) {
            // Ends the whole list rather than skipping the entry: dictionary, dictionary, string,
            // dictionary makes two events.
            break;
        }
        auto* event = new LTEMEventVO();
        event->InitWithDictionary(dictionary);
        made->addObject(event);
        event->release();
    }
    return made;
}

void LTEMEventVO::setDownloader(RemoteDownloader* downloader) {
    if (downloader_ && downloader_ != downloader) {
        downloader_->setResponseDelegate(nullptr);
    }
    engine::assignRetained(downloader_, downloader);
}

void LTEMEventVO::InitWithDictionary(engine::Dictionary* event) {
    // Comes first because the readers below look in parameters_; a null event reads as an empty
    // dictionary.
    setParameters(event ? event : engine::Dictionary::create());
    assetUrl_ = StringValue("assetUrl");
    checksum_ = StringValue("checksum");
    // Not null even without the key, since DictionaryValue stores an empty dictionary for it; the
    // pointer is good only while parameters_ keeps its owner.
    data_ = DictionaryValue("data");
    remainingTime_ = LongLongValue("remainingTime");
    eventId_ = StringValue("eventId");
    type_ = StringValue("type");
    userType_ = StringValue("userType");
    tags_ = StringValue("tags");
    auto* offer = new InAppOfferVO();  // the frame's, until held
    setInAppOfferVO(offer);
    offer->InitWithDictionary(data_);
}

std::string LTEMEventVO::StringValue(const std::string& key) const {
    const auto* text = scalar(parameters_, key);
    return text ? text->text() : std::string();
}

bool LTEMEventVO::BoolValue(const std::string& key) const {
    const auto* text = scalar(parameters_, key);
    return text && text->boolValue();
}

int LTEMEventVO::IntValue(const std::string& key) const {
    const auto* text = scalar(parameters_, key);
    return text ? text->intValue() : 0;
}

float LTEMEventVO::FloatValue(const std::string& key) const {
    return static_cast<float>(DoubleValue(key));
}

double LTEMEventVO::DoubleValue(const std::string& key) const {
    const auto* text = scalar(parameters_, key);
    return text ? text->doubleValue() : 0.0;
}

std::int64_t LTEMEventVO::LongLongValue(const std::string& key) const {
    const auto* text = scalar(parameters_, key);
    // Parses 64 bits: text with no leading number gives 0, and a value out of range stops at the
    // limit of long long.
    return text ? std::strtoll(text->text().c_str(), nullptr, 10) : 0;
}

engine::Dictionary* LTEMEventVO::DictionaryValue(const std::string& key) {
    if (!parameters_) {
        setParameters(engine::Dictionary::create());
    }
    auto* found = dynamic_cast<engine::Dictionary*>(parameters_->objectForKey(key));
    // A value of another type is replaced too. Storing the new dictionary gives it an owner and
    // lets the next call return the same one.
    if (!found) {
        found = engine::Dictionary::create();
        parameters_->setObject(found, key);
    }
    return found;
}

engine::Array* LTEMEventVO::ArrayValue(const std::string& key) {
    if (!parameters_) {
        setParameters(engine::Dictionary::create());
    }
    auto* found = dynamic_cast<engine::Array*>(parameters_->objectForKey(key));
    if (!found) {
        found = engine::Array::create();
        parameters_->setObject(found, key);
    }
    return found;
}

void LTEMEventVO::StartDownload() {
    SetRetryTimer(nullptr);
    if (assetUrl_.empty()) {
        return;
    }
    const std::string last = LMRString::getLastPathComponent(assetUrl_);
    const std::string fileName = lumora::LMRUtils::AppendSuffix(
        LMRString::getStringByDeletingPathExtension(last), LMRString::getFileExtensionFromPath(last));
    // The name comes from the server and is joined to a path, so one with separators could lead
    // out of LtemResources.
    if (!engine::DocumentsFolder::isSafePathSegment(fileName)) {
        KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("LTEM Resource Refused",
                                                                "not a plain file name: " + assetUrl_, "");
        ReleaseHold();
        return;
    }
    const std::string path = LMRFileSaverAdapter::GetFilePathInDocuments("LtemResources/" + fileName);
    // The old download must be silenced before the flags are reset below, or its late outcome
    // could mark the new one as reported.
    if (downloader_) {
        downloader_->setResponseDelegate(nullptr);
        downloader_->Flush();
    }
    // A retry arrives with the hold still taken; retaining again would leave a reference that
    // ReleaseHold does not return.
    if (!holding_) {
        holding_ = true;
        retain();
    }
    detached_ = false;
    reported_ = false;
    auto* downloader = new RemoteDownloader(this);
    setDownloader(downloader);
    downloader->release();
    fileLocalPath_ = path;
    downloader->StartDownload(assetUrl_, path, false);
}

void LTEMEventVO::Post(const std::string& name) {
    // Set before the post, so DetachDownload can tell that an outcome is on its way and leave the
    // hold for TakeOutcome.
    reported_ = true;
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(name, this);
}

void LTEMEventVO::DownloadCompleted(const std::string&) {
    Post(LTEMEvents::LTEMResourceDownloadCompleted());
}

void LTEMEventVO::DownloadFailed(const std::string&) {
    Post(LTEMEvents::LTEMResourceDownloadFailed());
}

bool LTEMEventVO::TakeOutcome() {
    reported_ = false;  // delivered: nothing of this download is on its way any more
    if (detached_ || !holding_) {
        ReleaseHold();
        return false;
    }
    return true;
}

bool LTEMEventVO::ChecksumMatches() const {
    if (checksum_.empty()) {
        return true;
    }
    // A checksum of another form cannot vouch for the file.
    return isHexDigest(checksum_) &&
           LMRString::toLower(lumora::MD5::digestFile(fileLocalPath_)) == LMRString::toLower(checksum_);
}

bool LTEMEventVO::DownLoadCompleted() {
    if (LMRString::getFileExtensionFromPath(fileLocalPath_) == "zip") {
        const std::string folder = fileLocalPath_.substr(0, fileLocalPath_.rfind('/'));
        // On failure the hold stays and canUseEvent_ is not set, so RetryLater can still follow.
        if (!LMRFileSaverAdapter::ExtractFilesIn(fileLocalPath_, folder)) {
            engine::log(engine::LogPriority::Error, kTag, "cannot unpack %s", fileLocalPath_.c_str());
            return false;
        }
        engine::log(engine::LogPriority::Debug, kTag, "ExtractFiles Completed");
    }
    canUseEvent_ = true;
    // Comes before the offer is enabled, so isDownloading is already false for receivers of its
    // post; autorelease keeps the event alive through the next line.
    ReleaseHold();
    offer_->InitAndEnable(eventId_);
    return true;
}

bool LTEMEventVO::RetryLater() {
    if (failedTries_ >= kRetries) {
        KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("LTEM Resource Download Failed", assetUrl_,
                                                                "");
        ReleaseHold();
        return false;
    }
    // failedTries_ of 0, 1 and 2 give 2, 4 and 8 seconds; at 3 the test above gives up. The hold
    // is kept while waiting.
    const double delay = kFirstRetryDelaySeconds * static_cast<double>(1 << failedTries_);
    ++failedTries_;
    SetRetryTimer(
        lumora::LMRTimer::setTimerWithDurationInMainThread(delay, this, &LTEMEventVO::StartDownload, false));
    return true;
}

void LTEMEventVO::DetachDownload() {
    SetRetryTimer(nullptr);
    if (downloader_) {
        // Once this returns the worker calls nobody; a call under way has posted its outcome.
        downloader_->setResponseDelegate(nullptr);
        downloader_->Flush();
    }
    detached_ = true;
    // With an outcome posted but not yet taken, the event must live until TakeOutcome, which sees
    // detached_ and lets go. Otherwise nothing more will arrive, and the hold ends now.
    if (!reported_ || !downloader_) {
        ReleaseHold();
    }
}

void LTEMEventVO::ReleaseHold() {
    // The flag lets repeated calls pass without a second release. Using autorelease rather than
    // release lets the calling method finish with the event still alive.
    if (holding_) {
        holding_ = false;
        autorelease();
    }
}

void LTEMEventVO::SetRetryTimer(lumora::LMRTimer* timer) {
    if (retryTimer_ && retryTimer_ != timer) {
        retryTimer_->invalidate();
    }
    engine::assignRetained(retryTimer_, timer);
}

}  // namespace kestrane
