// The window's keyboard through SDL's offscreen driver: SDL text input, backspace and return reach
// the attached receiver while the keyboard is shown, and nothing does while it is hidden.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/render/ShaderCache.h"
#include "engine/render/WindowContext.h"
#include "engine/scene/Director.h"
#include "engine/text/SoftKeyboard.h"
#include "engine/text/TextInputDispatcher.h"
#include "engine/textures/TextureCache.h"

namespace {

// Records what reaches an attached receiver: the text in order of arrival, and how many deletions
// and show notices came. Both permission methods agree, so this receiver never refuses being
// attached or detached.
class Typist : public engine::TextInputReceiver {
public:
    std::string text;
    int deletes = 0;
    int shows = 0;
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* bytes, std::size_t length) override { text.append(bytes, length); }
    void deleteBackward() override { ++deletes; }
    void keyboardDidShow(engine::KeyboardNotice&) override { ++shows; }
};

// The event starts zeroed and one byte less than the buffer is copied, so the text stays
// terminated; a longer text is cut. SDL copies the event into its queue, so the local may go out
// of scope.
void pushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
}

void pushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

TEST(WindowKeyboard, DeliversSdlTextInputWhileShown) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    std::unique_ptr<engine::WindowContext> window = engine::WindowContext::create("keys", 32, 32, &error);
    ASSERT_NE(window, nullptr) << error;
    engine::Director& director = engine::Director::instance();
    director.setRenderContext(window.get());
    engine::SoftKeyboard* keyboard = director.keyboard();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_FALSE(keyboard->isShown());
    EXPECT_FALSE(SDL_IsTextInputActive());

    Typist typist;
    ASSERT_TRUE(typist.attachWithIME());
    // Pushed before the keyboard is shown, so this word must be missing from the text compared
    // below.
    pushText("hidden");
    keyboard->show();
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_EQ(typist.shows, 1);
    // Three bytes of UTF-8 for two characters; they must arrive unchanged.
    pushText("G\xC3\xA9");
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_RETURN);
    SDL_PumpEvents();
    // Nothing is polled here and the flush discards the queue, so the receiver must have been
    // served by the pushes or the pump.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(typist.text, "G\xC3\xA9\n");
    EXPECT_EQ(typist.deletes, 1);

    keyboard->hide();
    EXPECT_FALSE(SDL_IsTextInputActive());
    pushText("late");
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(typist.text, "G\xC3\xA9\n");

    // GL objects can be deleted only while their context exists, so the caches are emptied before
    // the window is destroyed.
    engine::ShaderCache::instance().purge();
    engine::TextureCache::instance().removeAllTextures();
    director.setRenderContext(nullptr);
    window.reset();
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
