#pragma once

#include <cstddef>

#include "engine/base/Array.h"
#include "engine/base/Object.h"

namespace lumora {

class LMRBasicObject;

// An ordered list of display objects drawn in list order: the first child is at the bottom. The
// container holds one reference to each child. GL thread only.
class DisplayContainer : public engine::Object {
public:
    static constexpr std::size_t kNotAChild = static_cast<std::size_t>(-1);

    DisplayContainer();
    ~DisplayContainer() override;

    // Takes over the caller's reference.
    void addDisplayChild(LMRBasicObject* object);
    // The operations below ignore objects that are no children.
    void removeDisplayChild(LMRBasicObject* object);
    void removeAllDisplayChildren();
    // Removed first, then inserted at that index of the shortened list.
    void setIndex(std::size_t index, LMRBasicObject* object);
    void setToTop(LMRBasicObject* object);
    std::size_t getIndexOfDisplayChild(const LMRBasicObject* object) const;
    std::size_t displayChildCount() const { return children_->count(); }
    LMRBasicObject* displayChildAt(std::size_t index) const;

    virtual void Draw();

private:
    engine::Array* children_;
};

}  // namespace lumora
