#pragma once

namespace oxb {

// The game's own, older revenue report to "com/kestrane/glimmerhall/AdjustManager". Nothing calls it.
class AdjustAdapter {
public:
    static constexpr const char* kJavaClass = "com/kestrane/glimmerhall/AdjustManager";

    AdjustAdapter() = delete;

    // Does nothing.
    static void Initialize(bool flag);
    static void TrackRevenue(float amount);
};

}  // namespace oxb
