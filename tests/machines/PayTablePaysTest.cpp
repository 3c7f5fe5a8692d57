// The pay tables as the player reads them: each machine's pages laid out from the game's own pack
// over the served machine folders, their labels read back, and every pay the machine's evaluator
// makes found beside the picture of its symbol, and no other pay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/render/FrameCapture.h"
#include "game/machines/CustomEvaluator.h"
#include "game/machines/PayTableScreen.h"
#include "game/machines/transformation/TransformationEvaluator.h"
#include "game/machines/transformation/TransformationPayTable.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SymbolDefinition.h"
#include "tests/machines/GameMachineTestSupport.h"

namespace machines_test {
namespace {

// A symbol picture or a label of the popup, where it is drawn.
struct Drawn {
    std::string text;  // a label's text, or a picture's symbol id
    float x = 0;
    float y = 0;
};

// What the evaluator pays on its first line for `cells` there (the rest of the grid `filler`),
// one line played at a bet of 1.
int linePay(kestrane::SlotStateEvaluator& evaluator, const std::int32_t* line, const std::vector<int>& cells,
            int gridSize, int filler) {
    std::vector<int> grid(static_cast<std::size_t>(gridSize), filler);
    for (std::size_t k = 0; k < cells.size(); ++k) grid[static_cast<std::size_t>(line[k])] = cells[k];
    auto* array = new engine::Array();
    for (int id : grid) array->addObject(lumora::BoxedNumber<int>::numberWithValue(id));
    kestrane::ResultObject* result = evaluator.EvaluateState(array, 1, 1);
    int pay = 0;
    for (engine::Object* win : *result->lineWins())
        pay += static_cast<int>(static_cast<lumora::BoxedNumber<std::int64_t>*>(win)->getValue());
    result->release();
    array->release();
    return pay;
}

class PayTablePaysTest : public ServedMachineTest {
protected:
    void SetUp() override {
        ServedMachineTest::SetUp();
        // The game's layouts win over the shell fixtures' of the same names.
        std::vector<std::string> folders = engine::FileUtils::assetFolders();
        folders.insert(folders.begin(), GLH_GAME_PACK_DIR);
        engine::FileUtils::setAssetFolders(folders);
        useServedSheets();
        for (const char* sheet :
             {"SymbolsAndAnimations/symbols", "SymbolsAndAnimations/TransformationSymbols"}) {
            sheets_.push_back(lumora::LMRFileSaverAdapter::GetFilePathInDocuments(sheet));
            lumora::LMRTextureCache::LoadTexture(sheets_.back(), true, "png");
            lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(sheets_.back(), true);
        }
    }
    void TearDown() override {
        for (const std::string& sheet : sheets_) lumora::LMRTextureCache::UnloadTexture(sheet);
        ServedMachineTest::TearDown();
    }

    // The folder's pay table as the engine's, on a grid of that shape.
    void usePayTable(const std::string& folder, int cols, int rows) {
        kestrane::SlotEngineConstants::numCols = cols;
        kestrane::SlotEngineConstants::numRows = rows;
        std::string error;
        engine::Dictionary* definition = kestrane::SymbolDefinition::Load(documents_.file(folder), error);
        ASSERT_NE(definition, nullptr) << error;
        ASSERT_TRUE(kestrane::SymbolDefinition::SetPayTableData(definition,
                                                                *kestrane::SlotMachineUtils::GetInstance()));
    }

    // The popup's symbol pictures (named by id) and labels, where they are drawn.
    static void readBack(const lumora::DisplayContainer* popup, std::vector<Drawn>& pictures,
                         std::vector<Drawn>& labels) {
        for (std::size_t i = 0; i < popup->displayChildCount(); ++i) {
            lumora::LMRBasicObject* child = popup->displayChildAt(i);
            if (auto* label = dynamic_cast<lumora::LMRBMFontLabel*>(child)) {
                const std::string text = label->getEngineLabel() ? label->getEngineLabel()->string() : "";
                labels.push_back({text, label->GetOrigin().x, label->GetOrigin().y});
            } else if (!child->GetName().empty() &&
                       child->GetName().find_first_not_of("0123456789") == std::string::npos) {
                pictures.push_back({child->GetName(), child->GetCenterX(), child->GetCenterY()});
            }
        }
    }

    // Each page, once the pages rest on it, kept as NAME_PAGE.png under $GLH_SHELL_SHOTS, for
    // looking at.
    void keepPages(oxb::PayTablePopUp* popup, const std::string& name, int pages) {
        const char* keep = std::getenv("GLH_SHELL_SHOTS");
        if (keep == nullptr)
            return;
        fs::create_directories(keep);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                popup->OnNextButtonPushed();
            frames(60);
            engine::captureFrame(gl_.context(),
                                 std::string(keep) + "/" + name + "_" + std::to_string(page) + ".png");
        }
    }

    std::vector<std::string> sheets_;
};

// The label text of a 5-reel symbol's pays for 2 to 5 of it, as the pages write them.
std::string paysText(const std::map<int, int>& pays) {
    std::string text;
    for (const auto& [count, pay] : pays) {
        if (pay != 0) {
            text += "x" + std::to_string(count) + " - " + std::to_string(pay) + (count < 5 ? "\n" : "");
        }
    }
    return text;
}

// Symbols 0 to 16 on the installed 5-reel pay table: each one's evaluator pays for runs of 2 to 5
// from reel 1 (the scatter's in total bets, one line being played at a bet of 1), by id, for the
// symbols that pay.
std::map<std::string, std::string> fiveReelPays() {
    auto* evaluator = new oxb::CustomEvaluator();
    std::map<std::string, std::string> texts;
    for (int symbol = 0; symbol <= 16; ++symbol) {
        const int other = symbol == 1 ? 2 : 1;
        std::map<int, int> pays;
        // Leading wilds take the next symbol's part: the wild's own pay is for five of it.
        for (int count = symbol == kestrane::SlotEngineConstants::symWild ? 5 : 2; count <= 5; ++count) {
            std::vector<int> cells(5, other);
            std::fill(cells.begin(), cells.begin() + count, symbol);
            pays[count] = linePay(*evaluator, oxb::CustomEvaluator::kWinLines[0], cells, 20, other);
        }
        if (!paysText(pays).empty()) {
            texts[std::to_string(symbol)] = paysText(pays);
        }
    }
    evaluator->release();
    return texts;
}

// Each paying symbol's picture with its pays 50 to its right, on some page; every pay label beside
// a picture is that symbol's. `bonusFrom`: pictures from this x on are the bonus games', whose pays
// are `bonus`.
void expectPaysShown(const std::vector<Drawn>& pictures, const std::vector<Drawn>& labels,
                     const std::map<std::string, std::string>& pays, float bonusFrom = 1e9f,
                     const std::map<std::string, std::string>& bonus = {}) {
    const auto besides = [&](const Drawn& picture) -> const Drawn* {
        for (const Drawn& label : labels) {
            if (label.x == picture.x + 50 && label.y == picture.y)
                return &label;
        }
        return nullptr;
    };
    for (const auto& [id, text] : pays) {
        bool shown = false;
        for (const Drawn& picture : pictures) {
            const Drawn* label = besides(picture);
            shown = shown || (picture.text == id && picture.x < bonusFrom && label && label->text == text);
        }
        EXPECT_TRUE(shown) << "symbol " << id << " with " << text;
    }
    for (const Drawn& picture : pictures) {
        const Drawn* label = besides(picture);
        const auto& table = picture.x < bonusFrom ? pays : bonus;
        const auto paid = table.find(picture.text);
        if (label != nullptr) {
            ASSERT_NE(paid, table.end()) << "a pay beside symbol " << picture.text << " at " << picture.x;
            EXPECT_EQ(label->text, paid->second) << "symbol " << picture.text << " at " << picture.x;
        }
    }
}

struct FiveReelPage {
    const char* name;
    int type;
    int pages;
    float shift;  // RUVIROZUV's pages start one page on
};

// The six 5-reel machines: the line symbols 0 to 8 and the scatter, each with the evaluator's pays;
// the wild, which pays nothing itself, beside its text; on the bonus machines' pages the fire and
// ice bonus games' symbols with their games' pays.
TEST_F(PayTablePaysTest, EveryFiveReelPayIsBesideItsSymbol) {
    const FiveReelPage machines[] = {{"CREATION", 0, 3, 0},    {"COOLDOWN", 1, 4, 0}, {"THEBATTLE", 2, 5, 0},
                                     {"RUVIROZUV", 3, 8, 568}, {"ICEAGE", 4, 8, 0},   {"HARMONY", 5, 9, 0}};
    usePayTable("glh_mac_FireBonus", 5, 4);
    const auto firePays = fiveReelPays();
    usePayTable("glh_mac_IceBonus", 5, 4);
    const auto icePays = fiveReelPays();
    EXPECT_EQ(firePays, icePays) << "the cross-fading bonus symbols share their pay labels' places";
    for (const FiveReelPage& machine : machines) {
        SCOPED_TRACE(machine.name);
        usePayTable(machine.name, 5, 4);
        const auto pays = fiveReelPays();
        for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}) {
            EXPECT_EQ(pays.count(std::to_string(id)), 1u) << id << " pays on the machine";
        }
        oxb::GameUtils::GetInstance()->setCurrentMachineType(
            static_cast<oxb::GameUtils::machineTypes>(machine.type));
        auto* popup = new oxb::PayTableScreen(machine.name);
        push(popup);
        frames(32);
        std::vector<Drawn> pictures, labels;
        readBack(popup, pictures, labels);
        // The bonus games' symbols lie on the pages after the shared three and the machine's own.
        expectPaysShown(pictures, labels, pays, machine.type >= 3 ? 4 * 568 + machine.shift : 1e9f, firePays);
        const auto wild =
            std::find_if(pictures.begin(), pictures.end(), [](const Drawn& d) { return d.text == "9"; });
        ASSERT_NE(wild, pictures.end());
        keepPages(popup, machine.name, machine.pages);
        stack()->RemoveAllScreens();
        frames(1);
    }
}

// TRANSFORMATION: four of each of the symbols 1 to 8 and four of a mix (9: of 1 to 3, 10: of 4 to
// 6, not all alike), each picture with its "x4" pay label to its right on its row; the words about
// multiples of the total bet only on a page of the bonus prizes, which are such multiples.
TEST_F(PayTablePaysTest, EveryTransformationPayIsBesideItsSymbol) {
    usePayTable("TRANSFORMATION", 16, 1);
    auto* evaluator = new oxb::TransformationEvaluator();
    const std::int32_t* line = oxb::TransformationEvaluator::kWinLines[0];
    std::map<std::string, std::string> pays;
    for (int symbol = 1; symbol <= 10; ++symbol) {
        const std::vector<int> cells = symbol == 9    ? std::vector<int>{1, 2, 3, 1}
                                       : symbol == 10 ? std::vector<int>{4, 5, 6, 4}
                                                      : std::vector<int>(4, symbol);
        const int pay = linePay(*evaluator, line, cells, 16, symbol == 7 ? 8 : 7);
        EXPECT_GT(pay, 0) << symbol;
        pays[std::to_string(symbol)] = "-   " + std::to_string(pay);
    }
    evaluator->release();
    oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeTransformation);
    auto* popup = new oxb::TransformationPayTable();
    push(popup);
    frames(32);
    std::vector<Drawn> pictures, labels;
    readBack(popup, pictures, labels);
    for (const auto& [id, text] : pays) {
        bool shown = false;
        for (const Drawn& picture : pictures) {
            for (const Drawn& label : labels) {
                shown = shown || (picture.text == id && label.text == text && label.y == picture.y &&
                                  label.x > picture.x && label.x <= picture.x + 40);
            }
        }
        EXPECT_TRUE(shown) << "symbol " << id << " with " << text;
    }
    for (const Drawn& label : labels) {
        if (label.text == "All pays are multiples of total bet") {
            EXPECT_GE(label.x, 4 * 568) << "on a page of line pays, which are multiples of the bet per line";
        }
    }
    keepPages(popup, "TRANSFORMATION", oxb::TransformationPayTable::kPages);
    stack()->RemoveAllScreens();
    frames(1);
}

}  // namespace
}  // namespace machines_test
