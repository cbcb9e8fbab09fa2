#pragma once
// One sprite outline: a traced chain of lattice points reduced to the corners of its straight runs,
// pushed out by a bias, simplified towards a target point count without crossing itself, and (for
// outer outlines) clipped to its box. Indices into the points wrap around.

#include "Runtime/Math/Vector2.h"

#include <vector>

// The distance from p to the segment a b (to a when the segment is a point).
float SpriteMeshDistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b);

class SpriteMeshPath
{
public:
    struct vertex
    {
        Vector2f position;
        Vector2f normal;
        int side = 0;
        float accumulatedCost = 0.0f;
        // -1: not removable.
        float removalCost = 0.0f;
        float moveDistance = 0.0f;

        vertex() = default;
        explicit vertex(const Vector2f& p) : position(p) {}
    };

    // A span of the optimised points and the point farthest from its chord (split, -1 when none).
    struct path_segment
    {
        int first = 0;
        int last = 0;
        int split = -1;
        int count = 0;
        path_segment(const std::vector<vertex>& points, int first, int last);
    };

    // Orders segments so that a heap yields the one with the most points first.
    struct compare_path_segment
    {
        bool operator()(const path_segment& a, const path_segment& b) const { return a.count < b.count; }
    };

    SpriteMeshPath() = default;
    // sign is '+' for an outer outline (counter-clockwise), '-' for a hole (clockwise).
    SpriteMeshPath(const std::vector<Vector2f>& points, int width, int height, int sign, float area, float bias);
    // For outlines that are used as given: stores the size and the box only.
    void SetSizeUnOptimized(int width, int height);

    bool opt(float bias);
    void fit(std::vector<int>& list, int a, int b) const;
    bool dec(int i);
    bool inf(int i);
    void bbox();

    void simplify(float detail, int mode);
    void cve_cost(int i);
    void cvx_cost(int i);
    int min_cost() const;
    bool select();
    bool self_intersect(const Vector2f& a, const Vector2f& b) const;

    void clip();
    void clip_edge(int edge);
    Vector2f clip_isec(const Vector2f& a, const Vector2f& b, int edge) const;

    int find_max_distance(int i) const;

    std::vector<vertex>& GetPoints() { return m_Points; }
    const std::vector<vertex>& GetPoints() const { return m_Points; }
    int GetSign() const { return m_Sign; }
    float GetArea() const { return m_Area; }
    float GetMinX() const { return m_MinX; }
    float GetMinY() const { return m_MinY; }
    float GetMaxX() const { return m_MaxX; }
    float GetMaxY() const { return m_MaxY; }

private:
    int Wrap(int i) const;
    vertex& At(int i) { return m_Points[Wrap(i)]; }
    const vertex& At(int i) const { return m_Points[Wrap(i)]; }

    std::vector<vertex> m_Points;
    int m_Width = 0;
    int m_Height = 0;
    int m_Sign = '+';
    float m_Area = 0.0f;
    float m_MinX = 0.0f, m_MinY = 0.0f, m_MaxX = 0.0f, m_MaxY = 0.0f;
    std::vector<vertex> m_Optimized;
    std::vector<int> m_Dirty;
};
