#include <gtest/gtest.h>

#include "game/state/GameData.h"

TEST(GameDataPlaceholder, Builds) {
    SUCCEED();
}
