#include <gtest/gtest.h>

#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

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

// Freed boxes wait on their thread for the next ones: a box freed on another thread, or by a thread
// that ends, goes where its memory can be handed out again without two boxes sharing it.
TEST(BoxedNumber, FreedBoxesAreReusedSafely) {
    std::vector<BoxedNumber<double>*> kept;
    for (int i = 0; i < 3000; ++i) {
        auto* box = new BoxedNumber<double>();
        box->initWithValue(i);
        kept.push_back(box);
    }
    std::thread releaser([&] {
        for (BoxedNumber<double>* box : kept) {
            box->release();
        }
        // Boxes made here reuse what this thread freed, then the thread ends with the rest.
        auto* box = new BoxedNumber<double>();
        box->initWithValue(1.5);
        EXPECT_EQ(box->getValue(), 1.5);
        box->release();
    });
    releaser.join();
    std::vector<BoxedNumber<double>*> again;
    for (int i = 0; i < 100; ++i) {
        again.push_back(new BoxedNumber<double>());
        again.back()->initWithValue(-i);
    }
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(again[static_cast<std::size_t>(i)]->getValue(), -i);
        again[static_cast<std::size_t>(i)]->release();
    }
#if defined(__SANITIZE_ADDRESS__)
    auto* box = new BoxedNumber<int>();
    box->release();
    EXPECT_TRUE(__asan_address_is_poisoned(box));
#endif
}

}  // namespace
