#include "LMREngine/Sequencer/KESequenceController.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"

namespace lumora {

KESequenceController* KESequenceController::GetInstance() {
    static KESequenceController* controller = new KESequenceController();
    return controller;
}

const std::string& KESequenceController::ProcessCompletedEvent() {
    static const std::string name = "KESequenceController::ProcessCompleted";
    return name;
}

const std::string& KESequenceController::ProcessFailedEvent() {
    static const std::string name = "KESequenceController::ProcessFailed";
    return name;
}

void KESequenceController::ProcessCompleted(const std::string& key) {
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(ProcessCompletedEvent(),
                                                                        LMRString::createWithString(key));
}

void KESequenceController::ProcessFailed(const std::string& key) {
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(ProcessFailedEvent(),
                                                                        LMRString::createWithString(key));
}

}  // namespace lumora
