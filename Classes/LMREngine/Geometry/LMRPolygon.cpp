/*
 * Stores a polygon as paired vertex lists, turns it about an origin and answers point and overlap
 * tests. Adding, removing, setting, moving and flipping touch both lists at the same index,
 * because the loops count one list and index the other by it. RotatePolygon reads the base list
 * and writes the current one, which the tests, Clone and DrawPolygon read. After Dealloc the
 * vertex count is 0, so the loops do nothing, but methods that take an index must no longer be
 * called.
 */
#include "LMREngine/Geometry/LMRPolygon.h"

#include <cmath>

#include "LMREngine/Display/GLUtils.h"

namespace lumora {

LMRPolygon::LMRPolygon()
    : vertices_(new engine::Array()), baseVertices_(new engine::Array()), origin_(new LMRVector2()) {}

LMRPolygon::~LMRPolygon() {
    Dealloc();
}

// Each pointer is cleared after its release, so the destructor can run this again after an
// explicit call.
void LMRPolygon::Dealloc() {
    if (vertices_) {
        vertices_->removeAllObjects();
        vertices_->release();
        vertices_ = nullptr;
    }
    if (baseVertices_) {
        baseVertices_->removeAllObjects();
        baseVertices_->release();
        baseVertices_ = nullptr;
    }
    if (origin_) {
        origin_->release();
        origin_ = nullptr;
    }
}

LMRVector2* LMRPolygon::current(int index) const {
    return static_cast<LMRVector2*>(vertices_->objectAt(static_cast<std::size_t>(index)));
}

LMRVector2* LMRPolygon::base(int index) const {
    return static_cast<LMRVector2*>(baseVertices_->objectAt(static_cast<std::size_t>(index)));
}

void LMRPolygon::AddVertex(float x, float y) {
    if (!vertices_) {
        return;
    }
    // Each list gets its own vertex object. With a shared one, RotatePolygon would overwrite the
    // base it reads, and angles would add up.
    auto* vertex = new LMRVector2(x, y);
    vertices_->addObject(vertex);
    vertex->release();
    auto* baseVertex = new LMRVector2(x, y);
    baseVertices_->addObject(baseVertex);
    baseVertex->release();
}

void LMRPolygon::RemoveVertex(int index) {
    vertices_->removeObjectAt(static_cast<std::size_t>(index));
    baseVertices_->removeObjectAt(static_cast<std::size_t>(index));
}

// On a rotated polygon the value goes into the base unturned, so the next RotatePolygon turns it
// along with the rest.
void LMRPolygon::SetX(int index, float x) {
    current(index)->x = x;
    base(index)->x = x;
}

void LMRPolygon::SetY(int index, float y) {
    current(index)->y = y;
    base(index)->y = y;
}

void LMRPolygon::Set(int index, float x, float y) {
    SetX(index, x);
    SetY(index, y);
}

float LMRPolygon::GetX(int index) const {
    return current(index)->x;
}

float LMRPolygon::GetY(int index) const {
    return current(index)->y;
}

// Hands out the live vertex, not a copy. A change made through it reaches only the current list
// and is lost at the next RotatePolygon.
LMRVector2* LMRPolygon::Get(int index) const {
    return current(index);
}

int LMRPolygon::GetVertexCount() const {
    return vertices_ ? static_cast<int>(vertices_->count()) : 0;
}

void LMRPolygon::MoveX(float dx) {
    MovePosition(dx, 0.0f);
}

void LMRPolygon::MoveY(float dy) {
    MovePosition(0.0f, dy);
}

// The origin does not move along, so a later rotation still turns about the old point unless
// SetOrigin is called.
void LMRPolygon::MovePosition(float dx, float dy) {
    for (int i = 0; i < GetVertexCount(); ++i) {
        current(i)->x += dx;
        current(i)->y += dy;
        base(i)->x += dx;
        base(i)->y += dy;
    }
}

void LMRPolygon::FlipHorizontal() {
    for (int i = 0; i < GetVertexCount(); ++i) {
        current(i)->x = -current(i)->x;
        base(i)->x = -base(i)->x;
    }
}

void LMRPolygon::FlipVertical() {
    for (int i = 0; i < GetVertexCount(); ++i) {
        current(i)->y = -current(i)->y;
        base(i)->y = -base(i)->y;
    }
}

void LMRPolygon::SetOrigin(float x, float y) {
    if (origin_) {
        origin_->x = x;
        origin_->y = y;
    }
}

// Taken from the base vertex, so the pivot does not depend on the present angle. The shape itself
// changes only at the next RotatePolygon.
void LMRPolygon::SetOrigin(int index, float dx, float dy) {
    SetOrigin(base(index)->x + dx, base(index)->y + dy);
}

// The angle is absolute: 30 followed by 45 leaves the shape at 45. With origin (1, 1), base vertex
// (3, 1) and 90 degrees, the offset (2, 0) becomes (0, 2) and the vertex lands at (1, 3), up to
// rounding.
void LMRPolygon::RotatePolygon(float degrees) {
    rotation_ = degrees;
    if (!origin_) {
        return;
    }
    const float angle = static_cast<float>(degrees / 180.0 * 3.14159265);
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    const double ox = origin_->x;
    const double oy = origin_->y;
    for (int i = 0; i < GetVertexCount(); ++i) {
        const double bx = base(i)->x - ox;
        const double by = base(i)->y - oy;
        current(i)->x = static_cast<float>(ox + c * bx - s * by);
        current(i)->y = static_cast<float>(oy + s * bx + c * by);
    }
}

bool LMRPolygon::IsPointInPolygon(float x, float y) const {
    const int count = GetVertexCount();
    if (count == 0) {
        return false;
    }
    bool inside = false;
    // Starting with the last vertex as the previous one brings in the edge that closes the
    // outline.
    int j = count - 1;
    for (int i = 0; i < count; ++i) {
        const float xi = current(i)->x;
        const float yi = current(i)->y;
        const float xj = current(j)->x;
        const float yj = current(j)->y;
        // One end must lie strictly below y and the other at or above it. An outline passing
        // through a vertex at exactly this height is thus counted once, and horizontal edges are
        // skipped, which keeps yj - yi from being zero below.
        if ((yi < y && yj >= y) || (yj < y && yi >= y)) {
            const float crossing = xi + (y - yi) / (yj - yi) * (xj - xi);
            // Counts only edges to the left of the point; an odd number means inside. In the
            // square from (0, 0) to (4, 4), the point (2, 2) has one crossing at 0 and ignores the
            // one at 4.
            if (crossing < x) {
                inside = !inside;
            }
        }
        j = i;
    }
    return inside;
}

// Compares each axis separately, so with r 5 a vertex at offset (4, 4) counts although it is about
// 5.66 away.
bool LMRPolygon::IsPointInsideRadius(float x, float y, float r) const {
    for (int i = 0; i < GetVertexCount(); ++i) {
        const LMRVector2* v = current(i);
        if (v->x > x - r && v->x < x + r && v->y > y - r && v->y < y + r) {
            return true;
        }
    }
    return false;
}

bool LMRPolygon::IsPolygonInPolygon(const LMRPolygon* other) const {
    for (int i = 0; i < GetVertexCount(); ++i) {
        if (!other->IsPointInPolygon(current(i)->x, current(i)->y)) {
            return false;
        }
    }
    return true;
}

bool LMRPolygon::IsPolygonColliding(const LMRPolygon* other) const {
    for (int i = 0; i < GetVertexCount(); ++i) {
        if (other->IsPointInPolygon(current(i)->x, current(i)->y)) {
            return true;
        }
    }
    // The second direction is needed when the other polygon lies wholly within this one: none of
    // this polygon's vertices is then inside it.
    for (int i = 0; i < other->GetVertexCount(); ++i) {
        if (IsPointInPolygon(other->GetX(i), other->GetY(i))) {
            return true;
        }
    }
    return false;
}

// A rotated shape becomes the clone's base, so turning the clone by 0 keeps it, while the same
// call on this polygon returns it to its own base.
LMRPolygon* LMRPolygon::Clone() const {
    auto* clone = new LMRPolygon();
    for (int i = 0; i < GetVertexCount(); ++i) {
        clone->AddVertex(current(i)->x, current(i)->y);
    }
    return clone;
}

void LMRPolygon::DrawPolygon() const {
    if (vertices_ != nullptr) {
        GLUtils::DrawPolygon(vertices_, GetVertexCount(), 0.0f, 0.0f, 0.0f, 1.0f, false);
    }
}

}  // namespace lumora
