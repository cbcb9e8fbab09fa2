#include "Runtime/Geometry/SpriteMeshCollinear.h"

#include <algorithm>
#include <cmath>

bool IsStraightLine(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    return SpriteMeshDistanceToSegment(p, a, b) <= 1e-4f;
}

void ProcessVertices(std::vector<SpriteMeshPath::vertex>& points,
                     bool (*isStraight)(const Vector2f&, const Vector2f&, const Vector2f&))
{
    size_t i = 1;
    while (i + 1 < points.size())
    {
        if (isStraight(points[i].position, points[i - 1].position, points[i + 1].position))
            points.erase(points.begin() + i);
        else
            ++i;
    }
    if (points.size() >= 3 && isStraight(points.front().position, points.back().position, points[1].position))
        points.erase(points.begin());
    if (points.size() >= 3 &&
        isStraight(points.back().position, points[points.size() - 2].position, points.front().position))
        points.pop_back();
}
