/*
 * Keeps display objects in an array and draws them in its order, so moving a child to another
 * index changes what covers what. The array is the one record of who is a child: removal,
 * reordering and index queries look the object up there first, and an object that is not found
 * leads to no change or to kNotAChild.
 */
#include "LMREngine/Display/DisplayContainer.h"

#include "LMREngine/Display/LMRBasicObject.h"

namespace lumora {

DisplayContainer::DisplayContainer() : children_(new engine::Array()) {}

DisplayContainer::~DisplayContainer() {
    removeAllDisplayChildren();
    children_->release();
}

void DisplayContainer::addDisplayChild(LMRBasicObject* object) {
    if (object == nullptr) {
        return;
    }
    children_->addObject(object);
    // The array holds its own reference by now, so the caller's is given up and the child lives
    // while it stays listed.
    object->release();
}

void DisplayContainer::removeDisplayChild(LMRBasicObject* object) {
    const std::size_t index = children_->indexOf(object);
    if (index != engine::Array::npos) {
        children_->removeObjectAt(index);
    }
}

void DisplayContainer::removeAllDisplayChildren() {
    children_->removeAllObjects();
}

void DisplayContainer::setIndex(std::size_t index, LMRBasicObject* object) {
    const std::size_t at = children_->indexOf(object);
    if (at == engine::Array::npos) {
        return;
    }
    // Keeps the object alive while it is out of the list, as the array's reference may have been
    // the last one.
    object->retain();
    children_->removeObjectAt(at);
    children_->insertObject(object, index);
    object->release();
}

void DisplayContainer::setToTop(LMRBasicObject* object) {
    setIndex(children_->count(), object);
}

std::size_t DisplayContainer::getIndexOfDisplayChild(const LMRBasicObject* object) const {
    const std::size_t index = children_->indexOf(object);
    return index == engine::Array::npos ? kNotAChild : index;
}

LMRBasicObject* DisplayContainer::displayChildAt(std::size_t index) const {
    return static_cast<LMRBasicObject*>(children_->objectAt(index));
}

void DisplayContainer::Draw() {
    // A child's Draw may not change the list; the count is read again all the same, so that it
    // never reads past the end.
    for (std::size_t i = 0; i < children_->count(); ++i) {
        displayChildAt(i)->Draw();
    }
}

}  // namespace lumora
