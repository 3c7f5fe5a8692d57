/*
 * Checks which SDL key codes the window host takes for back, with and without text being typed:
 * escape and the platform's back key count either way, backspace only while nobody types.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/host/WindowKeys.h"

namespace {

TEST(WindowKeys, BackspaceIsTheBackKeyOnlyWhileNobodyTypes) {
    struct Case {
        int key;
        bool typing;
        bool back;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, false, true},    {SDLK_ESCAPE, true, true},     {SDLK_AC_BACK, true, true},
        {SDLK_BACKSPACE, false, true}, {SDLK_BACKSPACE, true, false}, {SDLK_RETURN, false, false},
        {SDLK_a, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::isBackKey(c.key, c.typing), c.back)
            << SDL_GetKeyName(c.key) << " typing " << c.typing;
    }
}

}  // namespace
