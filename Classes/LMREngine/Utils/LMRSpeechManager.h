#pragma once

#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace lumora {

// The process-wide holder of speech data read from a JSON file among the packaged assets. The data's
// keys are the business of whoever reads it.
class LMRSpeechManager : public engine::Object {
public:
    static LMRSpeechManager* GetInstance();

    LMRSpeechManager();

    // Reads name + ".json" from the packaged assets. False, with the earlier data kept, when the file
    // is missing, empty or not JSON.
    bool LoadSpeechDataFromJSON(const engine::String* name);
    // The parsed top level of the last file loaded (an empty dictionary before any); the manager
    // keeps the reference.
    engine::Object* GetSpeechData() const { return speechData_; }

protected:
    ~LMRSpeechManager() override;

private:
    engine::Object* speechData_;
};

}  // namespace lumora
