// The scroller's drawing in a headless context: children in order, inside the clipping rectangle.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "studio/widgets/scroller/KEScroller.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"

namespace {

// Notes the scissor state it is drawn under.
class ProbeChild : public lumora::LMRBasicObject {
public:
    ProbeChild(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    // Reads the state from GL at the moment of drawing, so the journal shows both the order of the
    // children and the clip in force for each.
    void Draw() override {
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        journal_.push_back(name_ + (glIsEnabled(GL_SCISSOR_TEST) ? " clipped " : " free ") +
                           std::to_string(box[0]) + "," + std::to_string(box[1]) + "," +
                           std::to_string(box[2]) + "," + std::to_string(box[3]));
    }

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

}  // namespace

// Clipping is off in a new scroller, so the first drawing runs free; only the second, with a
// rectangle set and clipping enabled, is cut.
TEST(KEScrollerDraw, ChildrenAreDrawnInOrderInsideTheClip) {
    testing_support::HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(false);
    std::vector<std::string> journal;
    auto* scroller = engine::autoreleased(new kestrane::KEScroller());
    scroller->AddChild(new ProbeChild("a", journal));
    scroller->AddChild(new ProbeChild("b", journal));

    scroller->Draw();
    // Without the scissor test the box values have no effect, so only the name and the "free" part
    // are compared.
    EXPECT_EQ(journal[0].substr(0, 7), "a free ");
    EXPECT_EQ(journal[1].substr(0, 7), "b free ");

    journal.clear();
    scroller->SetClippingRect(engine::Rect{{4, 8}, {20, 10}});
    scroller->setIsClippingEnabled(true);
    scroller->Draw();
    EXPECT_EQ(journal, (std::vector<std::string>{"a clipped 4,8,20,10", "b clipped 4,8,20,10"}));
    // The scissor test has to be off again after the drawing, or whatever is drawn next would be
    // cut by the scroller's rectangle.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}
