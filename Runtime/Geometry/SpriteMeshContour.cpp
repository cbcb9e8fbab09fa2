#include "Runtime/Geometry/SpriteMeshContour.h"

#include <algorithm>
#include <cmath>

namespace
{
const int kNeighbourX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
const int kNeighbourY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

int SignOf(int v) { return (v > 0) - (v < 0); }

// The search start by the signs of (previous - current): the neighbour after the one pointing back.
int InitialNeighbour(int sx, int sy)
{
    if (sx < 0)
        return sy > 0 ? 0 : (sy == 0 ? 1 : 2);
    if (sx == 0)
        return sy > 0 ? 7 : 3;
    return sy > 0 ? 6 : (sy == 0 ? 5 : 4);
}
}

SpriteMeshContourTracer::SpriteMeshContourTracer(const ColorRGBA32* pixels, int w, int h, uint8_t alphaTolerance,
                                                 unsigned extrude)
    : m_Reference(pixels, w, h, alphaTolerance, extrude), m_Working(m_Reference)
{
    m_TraceBudget = static_cast<size_t>(m_Working.GetWidth()) * static_cast<size_t>(m_Working.GetHeight());
}

bool SpriteMeshContourTracer::trace(const SpriteMeshMask& m, int prevX, int prevY, int curX, int curY, int& nextX,
                                    int& nextY)
{
    nextX = -1;
    nextY = -1;
    const int sx = SignOf(prevX - curX);
    const int sy = SignOf(prevY - curY);
    if (sx == 0 && sy == 0)
        return false;
    const int start = InitialNeighbour(sx, sy);
    for (int k = 0; k < 8; ++k)
    {
        const int n = (start + k) & 7;
        const int x = curX + kNeighbourX[n];
        const int y = curY + kNeighbourY[n];
        if (m.tst(x, y))
        {
            nextX = x;
            nextY = y;
            return true;
        }
    }
    return false;
}

bool SpriteMeshContourTracer::FindFirst(int& x, int& y) const
{
    for (int j = 0; j < m_Working.GetHeight(); ++j)
        for (int i = 0; i < m_Working.GetWidth(); ++i)
            if (m_Working.tst(i, j))
            {
                x = i;
                y = j;
                return true;
            }
    return false;
}

bool SpriteMeshContourTracer::contour(std::vector<Vector2f>& points, int& sign, float& area)
{
    // A boundary follower may visit a lattice point from up to four sides; more steps mean a cycle
    // that misses its start.
    const size_t maxSteps = 4 * static_cast<size_t>(m_Working.GetWidth()) * m_Working.GetHeight() + 8;
    int firstX = 0, firstY = 0;
    while (m_TraceBudget > 0 && FindFirst(firstX, firstY))
    {
        --m_TraceBudget;
        points.clear();
        sign = m_Reference.tst(firstX, firstY) ? '+' : '-';
        float sum = 0.0f;
        int prevX = firstX - 1, prevY = firstY;
        int curX = firstX, curY = firstY;
        for (size_t step = 0; step < maxSteps; ++step)
        {
            points.push_back(Vector2f(static_cast<float>(curX), static_cast<float>(curY)));
            int nextX, nextY;
            const bool found = trace(m_Working, prevX, prevY, curX, curY, nextX, nextY);
            sum += 0.5f * (static_cast<float>(curX) * static_cast<float>(nextY) -
                           static_cast<float>(curY) * static_cast<float>(nextX));
            if (!found || (nextX == firstX && nextY == firstY))
                break;
            prevX = curX;
            prevY = curY;
            curX = nextX;
            curY = nextY;
        }
        invmask(points);
        if (std::fabs(sum) < 4.0f)
            continue;
        if ((sign == '+' && sum < 0.0f) || (sign == '-' && sum > 0.0f))
            std::reverse(points.begin(), points.end());
        area = std::fabs(sum);
        return true;
    }
    points.clear();
    return false;
}

void SpriteMeshContourTracer::invmask(const std::vector<Vector2f>& points)
{
    if (points.empty())
        return;
    const size_t n = points.size();
    const int x0 = static_cast<int>(points[0].x);
    float prevY = points[n - 1].y;
    auto toggleSpan = [this, x0](int x, int y) {
        for (int i = std::min(x0, x); i < std::max(x0, x); ++i)
            m_Working.inv(i, y);
    };
    size_t i = 0;
    while (i < n)
    {
        Vector2f run = points[i];
        size_t j = i + 1;
        for (; j < n && points[j].y == run.y; ++j)
        {
            const float step = points[j].x - run.x;
            if ((step > 0.0f && prevY < run.y) || (step < 0.0f && prevY > run.y))
                run = points[j];
        }
        const int y = static_cast<int>(run.y);
        toggleSpan(static_cast<int>(run.x), y);
        // The path comes back to the row it came from: a spike, whose span is undone.
        if (j < n && prevY != run.y && points[j].y == prevY)
            toggleSpan(static_cast<int>(run.x), y);
        prevY = run.y;
        i = j;
    }
    for (const Vector2f& p : points)
        m_Working.rst(static_cast<int>(p.x), static_cast<int>(p.y));
}
