#include <gtest/gtest.h>

#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"

using lumora::BoxedNumber;

namespace {

TEST(BoxedNumber, ValuesAndDecimalText) {
    EXPECT_EQ(BoxedNumber<int>::numberWithValue(7)->getValue(), 7);
    BoxedNumber<int> unset;
    EXPECT_EQ(unset.getValue(), 0);
    EXPECT_DOUBLE_EQ(BoxedNumber<double>::numberWithValue(0.25)->getValue(), 0.25);

    const std::pair<int, const char*> texts[] = {{0, "0"}, {-5, "-5"}, {2147483647, "2147483647"}};
    for (const auto& [value, text] : texts) {
        EXPECT_EQ(BoxedNumber<int>::numberWithValue(value)->stringValue()->text(), text);
    }
}

TEST(BoxedNumber, UnkeptBoxDiesAtFrameEndAndAnArrayKeepsOne) {
    auto* array = new engine::Array();
    BoxedNumber<int>* kept = BoxedNumber<int>::numberWithValue(3);
    array->addObject(kept);
    BoxedNumber<int>::numberWithValue(4);
    EXPECT_EQ(kept->retainCount(), 2);
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(kept->retainCount(), 1);
    EXPECT_EQ(static_cast<BoxedNumber<int>*>(array->objectAt(0))->getValue(), 3);
    array->release();
}

}  // namespace
