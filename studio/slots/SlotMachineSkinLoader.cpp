/*
 * Builds a slot machine's screen from its skin file. The constructor reads the file and checks its
 * limits; LoadContent then loads the textures, turns each display element into a button, text
 * field, picture or reel setting, and finally loads the reel simulator and passes its strips to
 * the data manager. A failure on the way is recorded through Refuse, after which loading and
 * updating do nothing more here. Bet and win texts are written from the data manager's values into
 * whichever fields the skin has. UnloadContent takes the elements and textures down and lets go of
 * the parsed file.
 */
#include "studio/slots/SlotMachineSkinLoader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRTTFLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Log.h"
#include "studio/slots/MachineFileReader.h"
#include "studio/slots/ReelStripSimulator.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotSymbol.h"
#include "studio/slots/SlotsButton.h"

namespace kestrane {

namespace {
constexpr const char* kTag = "SlotMachineSkinLoader";

// A null dictionary, a missing key and a value that is not a string all give null, so the readers
// built on this need no checks of their own. Numbers and flags are looked up as strings too.
const engine::String* stringAt(const engine::Dictionary* dictionary, const char* key) {
    return dictionary != nullptr ? dynamic_cast<const engine::String*>(dictionary->objectForKey(key))
                                 : nullptr;
}

// A number as the file gives it; a missing one reads 0.
float numberAt(const engine::Dictionary* dictionary, const char* key) {
    const engine::String* text = stringAt(dictionary, key);
    return text != nullptr ? text->floatValue() : 0.0f;
}

bool flagAt(const engine::Dictionary* dictionary, const char* key) {
    const engine::String* text = stringAt(dictionary, key);
    return text != nullptr && text->boolValue();
}

std::string textAt(const engine::Dictionary* dictionary, const char* key) {
    const engine::String* text = stringAt(dictionary, key);
    return text != nullptr ? text->text() : std::string();
}

// A numeric field outside [-limit, limit] (or [0, limit]), or not finite, described; empty when
// it is within or not there. Texts that are no number read 0, which is within.
std::string outOfBounds(const engine::Dictionary* dictionary, const char* key, double limit,
                        bool signedValue) {
    const engine::String* text = stringAt(dictionary, key);
    if (text == nullptr) {
        return std::string();
    }
    // strtod also accepts texts such as "nan" or "1e999"; these fail the test below. For an
    // unsigned field the low end is 0, so "-5" is refused there but passes in a signed field with
    // a limit of 10.
    const double value = std::strtod(text->text().c_str(), nullptr);
    const double low = signedValue ? -limit : 0.0;
    if (std::isfinite(value) && value >= low && value <= limit) {
        return std::string();
    }
    return std::string("\"") + key + "\" " + text->text() + " is outside " +
           std::to_string(static_cast<long>(low)) + " to " + std::to_string(static_cast<long>(limit));
}

// "folder/frame.png" -> "folder": the animation a sprite reference belongs to.
std::string withoutLastComponent(const std::string& path) {
    // A path without a slash has no folder and gives an empty name.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// "folder/frame.png" becomes "folder/frame". A dot before the last slash belongs to a folder, so
// "v1.2/frame" is returned whole.
std::string withoutExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path;
    }
    return path.substr(0, dot);
}

std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Decides what LoadElement makes. Decoration has no row in the table below: it is what an unlisted
// type name falls back to.
enum class ElementKind {
    Button,
    WinField,
    LineField,
    LineWinField,
    BetAmountField,
    BetPerLineField,
    Decoration,
};

// One row of the type table. The action is a loader method for buttons and null for the fields, so
// it may be used only when the kind is Button.
struct ElementType {
    const char* name;
    ElementKind kind;
    void (SlotMachineSkinLoader::*action)();
};

// Names must match the file's "type" text exactly, including case and spaces. Reel settings such
// as "Machine Holder" are not listed because PlaceReelElement takes them before this table is
// searched. A new kind of button that needs no special treatment is just another row.
constexpr ElementType kElementTypes[] = {
    {"Bet Up Button", ElementKind::Button, &SlotMachineSkinLoader::BetUpButtonAction},
    {"Bet Down Button", ElementKind::Button, &SlotMachineSkinLoader::BetDownButtonAction},
    {"Bet Button", ElementKind::Button, &SlotMachineSkinLoader::BetButtonAction},
    {"Max Line Button", ElementKind::Button, &SlotMachineSkinLoader::MaxLineButtonAction},
    {"Line Button", ElementKind::Button, &SlotMachineSkinLoader::LineButtonAction},
    {"Bet Max Button", ElementKind::Button, &SlotMachineSkinLoader::BetMaxButtonAction},
    {"Pay Table Button", ElementKind::Button, &SlotMachineSkinLoader::PayTableButtonAction},
    {"Spin Button", ElementKind::Button, &SlotMachineSkinLoader::SpinButtonAction},
    {"Win Field", ElementKind::WinField, nullptr},
    {"Line Field", ElementKind::LineField, nullptr},
    {"Line Win Field", ElementKind::LineWinField, nullptr},
    {"Bet Amount Field", ElementKind::BetAmountField, nullptr},
    {"Bet Per Line Field", ElementKind::BetPerLineField, nullptr},
};

const ElementType* findType(const std::string& name) {
    for (const ElementType& type : kElementTypes) {
        if (name == type.name) {
            return &type;
        }
    }
    return nullptr;
}
}  // namespace

// Each way out leaves both the data manager and the reel simulator created, also when the machine
// is refused. Construction itself does not report failure; the reason is kept by Refuse.
SlotMachineSkinLoader::SlotMachineSkinLoader(const std::string& machineName)
    : slotMachineName(machineName), loadedTextures(new engine::Array()) {
    slotMachineDataManager = new SlotMachineDataManager();
    // A name from outside must not lead the folder anywhere but into the documents folder.
    if (!engine::DocumentsFolder::isSafePathSegment(machineName)) {
        Refuse("the machine name \"" + machineName + "\" is not one path segment");
        reelStripSimulator = new ReelStripSimulator("");
        return;
    }
    skinFolder = lumora::LMRFileSaverAdapter::GetFilePathInDocuments(machineName) + "/";
    const std::string path = skinFolder + kSkinFileName;
    engine::log(engine::LogPriority::Debug, kTag, "%s", path.c_str());
    reelStripSimulator = new ReelStripSimulator(skinFolder);
    std::string error;
    engine::Object* parsed = ReadMachineJSONFile(path, error);
    auto* dictionary = dynamic_cast<engine::Dictionary*>(parsed);
    // Tells a file that parsed to something other than an object from one that did not parse: in
    // the second case the reader's own message stays in error.
    if (parsed != nullptr && dictionary == nullptr) {
        error = path + " is no JSON object";
    }
    if (dictionary == nullptr) {
        Refuse(error);
        return;
    }
    // Checked before the dictionary is stored, so LoadContent works only with numbers that passed.
    const std::string bounds = BoundsRefusal(dictionary);
    if (!bounds.empty()) {
        Refuse(path + ": " + bounds);
        return;
    }
    setParsedData(dictionary);
}

// Returns the first problem found, or an empty string when there is none. A skin without a
// "DisplayElements" array passes, and LoadMachineElements likewise treats it as having nothing to
// build.
std::string SlotMachineSkinLoader::BoundsRefusal(const engine::Dictionary* skin) {
    for (const char* key : {"CanvasX", "CanvasY"}) {
        const std::string refusal = outOfBounds(skin, key, kMaxCanvasSide, false);
        if (!refusal.empty()) {
            return refusal;
        }
    }
    const auto* elements = dynamic_cast<const engine::Array*>(skin->objectForKey("DisplayElements"));
    if (elements == nullptr) {
        return std::string();
    }
    if (elements->count() > kMaxDisplayElements) {
        return std::to_string(elements->count()) + " display elements, more than " +
               std::to_string(kMaxDisplayElements);
    }
    struct Bound {
        const char* key;
        double limit;
        bool signedValue;
    };
    // All of these are signed, so a negative position or scale passes as long as its size is
    // within the limit.
    static constexpr Bound kBounds[] = {
        {"x", kMaxPlacement, true},       {"y", kMaxPlacement, true},  {"width", kMaxPlacement, true},
        {"height", kMaxPlacement, true},  {"scaleX", kMaxScale, true}, {"scaleY", kMaxScale, true},
        {"rotation", kMaxRotation, true}, {"alpha", kMaxAlpha, true},
    };
    for (std::size_t i = 0; i < elements->count(); ++i) {
        // An entry that is no object becomes null here and reads as within bounds;
        // LoadMachineElements later skips it with a warning.
        const auto* element = dynamic_cast<const engine::Dictionary*>(elements->objectAt(i));
        for (const Bound& bound : kBounds) {
            const std::string refusal = outOfBounds(element, bound.key, bound.limit, bound.signedValue);
            if (!refusal.empty()) {
                return "display element " + std::to_string(i) + ": " + refusal;
            }
        }
    }
    return std::string();
}

SlotMachineSkinLoader::~SlotMachineSkinLoader() {
    setParsedData(nullptr);
    loadedTextures->release();
    if (reelStripSimulator != nullptr) {
        reelStripSimulator->release();
    }
    slotMachineDataManager->release();
}

// The first reason wins: later calls neither replace it nor log again, so the message kept is the
// one that started the trouble.
void SlotMachineSkinLoader::Refuse(const std::string& reason) {
    if (refusal.empty()) {
        refusal = reason;
        engine::log(engine::LogPriority::Error, kTag, "machine %s refused: %s", slotMachineName.c_str(),
                    reason.c_str());
    }
}

// Holds the new dictionary before letting go of the old one. Null just drops the current one,
// which is how the destructor and UnloadContent use it.
void SlotMachineSkinLoader::setParsedData(engine::Dictionary* data) {
    if (data == parsedData) {
        return;
    }
    if (data != nullptr) {
        data->retain();
    }
    if (parsedData != nullptr) {
        parsedData->release();
    }
    parsedData = data;
}

float SlotMachineSkinLoader::ElementNumber(const engine::Dictionary* element, const char* key) {
    return numberAt(element, key);
}

bool SlotMachineSkinLoader::ElementFlag(const engine::Dictionary* element, const char* key) {
    return flagAt(element, key);
}

std::string SlotMachineSkinLoader::ElementText(const engine::Dictionary* element, const char* key) {
    return textAt(element, key);
}

bool SlotMachineSkinLoader::HasElementKey(const engine::Dictionary* element, const char* key) {
    return stringAt(element, key) != nullptr;
}

std::string SlotMachineSkinLoader::WithoutLastPathComponent(const std::string& path) {
    return withoutLastComponent(path);
}

// Moves a point from the skin's canvas to the screen so that the two centres coincide. canvasSize
// is already half of the file's canvas: a CanvasX of 960 is stored as 480, so x = 240 is the
// middle, and on a design width of 320 it lands at 160 + 240 - 240 = 160. LoadContent must set
// canvasSize before any element is placed.
engine::Point SlotMachineSkinLoader::PlacedPoint(float x, float y) const {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const float halfWidth = static_cast<float>(settings->designWidth / 2);
    const float halfHeight = static_cast<float>(settings->designHeight / 2);
    return {halfWidth + x - canvasSize.width / 2.0f, halfHeight + y - canvasSize.height / 2.0f};
}

// Only the last part of the entry counts; a folder named in the file is dropped in favour of the
// skin's own. Loading and later lookup both go through here, because the texture cache is asked by
// this name.
std::string SlotMachineSkinLoader::TextureNameInFolder(const std::string& entry) const {
    return skinFolder + SlotSymbol::ConvertToBasicEngineFormat(lastComponent(entry));
}

// The order matters. Textures come first because elements look them up while being built, the bet
// texts need the fields to exist, and the simulator loads after the elements have given it icon
// positions and anticipation animations. A call while content is loaded goes no further than the
// base class.
void SlotMachineSkinLoader::LoadContent() {
    SlotInteractiveScreen::LoadContent();
    if (IsRefused() || contentLoaded) {
        return;
    }
    if (parsedData == nullptr) {
        // UnloadContent lets go of the parsed file; a second showing would build on nothing.
        Refuse("the skin was unloaded");
        return;
    }
    // Set before the work starts, so UnloadContent also cleans up after a load that was refused
    // halfway.
    contentLoaded = true;
    isHD = flagAt(parsedData, "isHD");
    canvasSize = {numberAt(parsedData, "CanvasX") / 2.0f, numberAt(parsedData, "CanvasY") / 2.0f};
    if (auto* textures = dynamic_cast<engine::Array*>(parsedData->objectForKey("UsedTextures"))) {
        for (engine::Object* entry : *textures) {
            const auto* text = dynamic_cast<const engine::String*>(entry);
            if (text == nullptr) {
                continue;
            }
            const std::string name = TextureNameInFolder(text->text());
            lumora::LMRTextureCache::LoadTexture(name, true, "png");
            lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(name, true);
            // Remembered so that TearDownElements can unload exactly the names loaded here.
            loadedTextures->addObject(engine::String::create(name));
        }
    }
    LoadMachineElements();
    UpdateBetValues();
    reelStripSimulator->LoadContent();
    if (!reelStripSimulator->IsLoaded()) {
        // Without reels the machine cannot run, so the elements and textures built so far are
        // removed again. contentLoaded stays true, and the second teardown in UnloadContent then
        // finds the lists empty.
        Refuse(reelStripSimulator->GetLoadError());
        TearDownElements();
        return;
    }
    engine::Dictionary* symbols = reelStripSimulator->getParsedData();
    // A symbol file without "Reels" passes null, which SetReelValues ignores, leaving the strips
    // as they were.
    slotMachineDataManager->SetReelValues(
        symbols != nullptr ? dynamic_cast<engine::Array*>(symbols->objectForKey("Reels")) : nullptr);
}

void SlotMachineSkinLoader::LoadMachineElements() {
    auto* elements = dynamic_cast<engine::Array*>(parsedData->objectForKey("DisplayElements"));
    if (elements == nullptr) {
        return;
    }
    // Elements are built in file order, which is therefore also the order in which they join the
    // drawing list.
    for (std::size_t i = 0; i < elements->count(); ++i) {
        auto* element = dynamic_cast<engine::Dictionary*>(elements->objectAt(i));
        if (element == nullptr) {
            engine::log(engine::LogPriority::Warn, kTag, "element %zu of %s is no object: skipped", i,
                        slotMachineName.c_str());
            continue;
        }
        LoadElement(element);
    }
}

// The caller gets a plain pointer without a reference of its own, good only while the label is in
// the drawing list; TearDownElements clears the members that hold it.
lumora::LMRTTFLabel* SlotMachineSkinLoader::MakeField(engine::Dictionary* element, float fontSize) {
    auto* label = new lumora::LMRTTFLabel(kFontName, fontSize, 1);
    label->SetDimensions({numberAt(element, "width"), numberAt(element, "height")});
    label->SetCenter(PlacedPoint(numberAt(element, "x"), numberAt(element, "y")));
    addDisplayChild(label);  // the drawing list holds the field
    return label;
}

// Reel settings are tried first, then the type table. Fields return from inside the switch because
// MakeField has already placed and added them; buttons and decorations go on to be dressed and
// added at the end.
void SlotMachineSkinLoader::LoadElement(engine::Dictionary* element) {
    const std::string typeName = textAt(element, "type");
    engine::log(engine::LogPriority::Debug, kTag, "type : %s", typeName.c_str());
    if (PlaceReelElement(typeName, element)) {
        return;
    }
    const ElementType* type = findType(typeName);
    const ElementKind kind = type != nullptr ? type->kind : ElementKind::Decoration;
    lumora::LMRBasicObject* object = nullptr;
    switch (kind) {
        case ElementKind::Button: {
            auto* button = new SlotsButton(this, type->action);
            AddToIntercativeList(button);
            if (typeName == "Spin Button") {
                setSpinButton(button);
            }
            object = button;
            break;
        }
        case ElementKind::WinField:
            winField = MakeField(element, 10);
            return;
        case ElementKind::LineField:
            lineField = MakeField(element, 10);
            return;
        case ElementKind::LineWinField:
            lineWinField = MakeField(element, 8);
            lineWinField->setText("");
            return;
        case ElementKind::BetAmountField:
            betAmountField = MakeField(element, 10);
            return;
        case ElementKind::BetPerLineField:
            betPerLineField = MakeField(element, 10);
            return;
        case ElementKind::Decoration:
            object = new lumora::LMRBasicObject();
            break;
    }
    if (flagAt(element, "isRect")) {
        // A bare area: no picture, place or drawing (a button stays listed, out of reach).
        object->release();
        return;
    }
    DressElementObject(element, object, flagAt(element, "isAnimated"));
    object->retain();  // one reference for the button list or nothing, one for the drawing list
    addDisplayChild(object);
    object->release();
}

// Returns true when the name was a reel setting and has been dealt with; false sends the element
// back to LoadElement for the type table. "Icon (0,1)" is given as the right neighbour and "Icon
// (1,0)" as the bottom one, so the pair reads as row, then column.
bool SlotMachineSkinLoader::PlaceReelElement(const std::string& typeName, const engine::Dictionary* element) {
    const engine::Point placed = PlacedPoint(numberAt(element, "x"), numberAt(element, "y"));
    if (typeName == "Icon (0,0)") {
        reelStripSimulator->setAnchorIcon({placed.x, placed.y + 2.0f});
    } else if (typeName == "Icon (0,1)") {
        reelStripSimulator->setRightIcon(placed);
    } else if (typeName == "Icon (1,0)") {
        reelStripSimulator->setBottomIcon(placed);
    } else if (typeName == "Anticipation Height") {
        reelStripSimulator->SetSideAnticipationAnimation(
            engine::String::create(withoutLastComponent(textAt(element, "packerId"))));
    } else if (typeName == "Anticipation Width") {
        reelStripSimulator->SetTopBottomAnticipationAnimation(
            engine::String::create(withoutLastComponent(textAt(element, "packerId"))));
    } else if (typeName == "Machine Holder") {
        // This reference is for the drawing list; the one from the constructor stays with the
        // loader until its destructor releases it.
        reelStripSimulator->retain();
        addDisplayChild(reelStripSimulator);
    } else {
        return false;
    }
    return true;
}

// Gives a button or decoration its picture, place and look. For a packerId of "coins/coin1.png" an
// animated element plays the animation "coins", while a still one shows the frame "coins/coin1".
void SlotMachineSkinLoader::DressElementObject(const engine::Dictionary* element,
                                               lumora::LMRBasicObject* object, bool animated) const {
    const std::string packerId = textAt(element, "packerId");
    if (animated) {
        object->PlayAnimationWithName(withoutLastComponent(packerId), 0.4f);
    } else {
        object->LoadFrameWithName(withoutExtension(packerId));
    }
    // When the cache has no texture of that name, the object keeps the one it already has.
    if (lumora::LMRTexture2D* texture = lumora::LMRTextureCache::GetTextureWithName(
            TextureNameInFolder(textAt(element, "textureName")))) {
        object->SetTexture(texture);
    }
    engine::log(engine::LogPriority::Debug, kTag, "(displayObject %f",
                static_cast<double>(numberAt(element, "y") - canvasSize.height / 2.0f));
    const engine::Point placed = PlacedPoint(numberAt(element, "x"), numberAt(element, "y"));
    object->SetCenterX(placed.x);
    object->SetCenterY(placed.y);
    // A look key the file leaves out keeps the object's own value: read as 0, a missing alpha or
    // scale would hide the element.
    if (stringAt(element, "rotation") != nullptr) {
        object->SetRotation(numberAt(element, "rotation"));
    }
    if (stringAt(element, "alpha") != nullptr) {
        object->SetAlpha(numberAt(element, "alpha"));
    }
    if (stringAt(element, "scaleX") != nullptr) {
        object->SetScaleX(numberAt(element, "scaleX"));
    }
    if (stringAt(element, "scaleY") != nullptr) {
        object->SetScaleY(numberAt(element, "scaleY"));
    }
}

// Undoes what LoadContent built. Drawn objects and listed buttons go first and the textures last,
// so the elements are out of both lists before their pictures are unloaded. It may run twice,
// since the second pass meets empty lists.
void SlotMachineSkinLoader::TearDownElements() {
    removeAllDisplayChildren();
    interactiveObjects->removeAllObjects();
    spinButton = nullptr;
    // These pointers hold no reference, so they must not outlive the labels; the text updates
    // below test them for null.
    winField = lineField = lineWinField = betPerLineField = betAmountField = nullptr;
    for (engine::Object* entry : *loadedTextures) {
        // The name is a reference into the list's own string, which is why the list is emptied
        // only after the loop.
        const std::string& name = static_cast<engine::String*>(entry)->text();
        lumora::LMRTextureCache::UnloadTexture(name);
        lumora::LMRSpriteFrameCache::GetInstance()->RemoveSpriteAnimationByName(name, true);
    }
    loadedTextures->removeAllObjects();
}

// Multiplies the two current values itself and does not read GetTotalBet, which lags behind after
// the choices are replaced until the next bet change. With 20 lines at 10 the amount field shows
// 200. Both factors are 64-bit, so the product does not wrap. A skin may leave out any of the
// fields.
void SlotMachineSkinLoader::UpdateBetValues() {
    char text[32];
    const std::int64_t lines = slotMachineDataManager->GetBetLines();
    const std::int64_t perLine = slotMachineDataManager->GetBetAmountPerLine();
    if (betAmountField != nullptr) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(lines * perLine));
        betAmountField->setText(text);
    }
    if (lineField != nullptr) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(lines));
        lineField->setText(text);
    }
    if (betPerLineField != nullptr) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(perLine));
        betPerLineField->setText(text);
    }
}

void SlotMachineSkinLoader::SetLineWinText(const std::string& text) {
    // An unchanged text is not set again, so callers may repeat the same text without the label
    // being touched.
    if (lineWinField != nullptr && lineWinField->getText() != text) {
        lineWinField->setText(text);
    }
}

void SlotMachineSkinLoader::UpdateWinAmount() {
    if (winField == nullptr) {
        return;
    }
    const std::int64_t amount = slotMachineDataManager->GetWinningAmount();
    // During a spin the greeting shows even if an amount is still stored; once the reels stand, an
    // amount of 250 reads "Spin Pays 250".
    if (amount > 0 && !reelStripSimulator->getIsSpinning()) {
        char text[48];
        std::snprintf(text, sizeof text, "Spin Pays %lld", static_cast<long long>(amount));
        winField->setText(text);
    } else {
        winField->setText("Good Luck!");
    }
}

// The parsed file is dropped even when nothing was loaded, so a later LoadContent refuses the
// machine; showing it again takes a new loader. The simulator is unloaded only if the machine was
// not refused.
void SlotMachineSkinLoader::UnloadContent() {
    if (contentLoaded) {
        TearDownElements();
        if (!IsRefused()) {
            reelStripSimulator->UnloadContent();
        }
        contentLoaded = false;
    }
    setParsedData(nullptr);
}

void SlotMachineSkinLoader::Update(std::int64_t milliseconds) {
    (void)milliseconds;
    // The simulator is stepped only between a successful load and the unload. The elapsed time is
    // not passed on to it.
    if (!IsRefused() && contentLoaded) {
        reelStripSimulator->Update();
    }
}

}  // namespace kestrane
