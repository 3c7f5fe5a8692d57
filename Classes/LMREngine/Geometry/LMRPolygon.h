#pragma once

#include "LMREngine/Geometry/LMRVector2.h"
#include "engine/base/Array.h"
#include "engine/base/Object.h"

namespace lumora {

// A 2-D polygon for hit areas and simple collision. It keeps two vertex lists of equal length: the
// current shape and the unrotated base shape from which every rotation starts, so angles do not add
// up. Moves, flips and setters change both lists; RotatePolygon changes only the current one.
// Rotations assume y grows upward. Indexes are the caller's to keep below GetVertexCount.
class LMRPolygon : public engine::Object {
public:
    LMRPolygon();
    ~LMRPolygon() override;

    void AddVertex(float x, float y);
    void RemoveVertex(int index);
    void SetX(int index, float x);
    void SetY(int index, float y);
    void Set(int index, float x, float y);
    float GetX(int index) const;
    float GetY(int index) const;
    LMRVector2* Get(int index) const;
    int GetVertexCount() const;

    void MoveX(float dx);
    void MoveY(float dy);
    void MovePosition(float dx, float dy);
    // Mirrors about the axis through 0, not about the origin.
    void FlipHorizontal();
    void FlipVertical();

    void SetOrigin(float x, float y);
    // The base vertex plus the offset.
    void SetOrigin(int index, float dx, float dy);
    void RotatePolygon(float degrees);
    float GetRotation() const { return rotation_; }

    // Crossing-number test over the current vertices.
    bool IsPointInPolygon(float x, float y) const;
    // Whether some current vertex lies strictly inside the square of half-side r about (x, y).
    bool IsPointInsideRadius(float x, float y, float r) const;
    // Every vertex of this polygon inside the other; true for a polygon without vertices.
    bool IsPolygonInPolygon(const LMRPolygon* other) const;
    // A vertex of either inside the other. Edges that cross without a vertex inside do not count.
    bool IsPolygonColliding(const LMRPolygon* other) const;

    // A new polygon (owned by the caller) whose current and base vertices are this one's current
    // vertices, with the default origin and rotation.
    LMRPolygon* Clone() const;
    // The current vertices as a closed outline in opaque black.
    void DrawPolygon() const;
    // Empties both lists and drops them and the origin; the polygon then has no vertices.
    void Dealloc();

private:
    LMRVector2* current(int index) const;
    LMRVector2* base(int index) const;

    engine::Array* vertices_;
    engine::Array* baseVertices_;
    LMRVector2* origin_;
    float rotation_ = 0.0f;
};

}  // namespace lumora
