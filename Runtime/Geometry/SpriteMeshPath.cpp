// Index: helpers (directions, float ulps, segment distance); path_segment; construction and
// opt / fit (corners of straight runs, bias); dec / inf / bbox; simplify (greedy removal, mode 1,
// and subdivision); cve_cost / cvx_cost / min_cost / select / self_intersect; clip, clip_edge,
// clip_isec; find_max_distance.

#include "Runtime/Geometry/SpriteMeshPath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <utility>

namespace
{
const float kEpsilon = 1e-5f;

enum ClipEdge
{
    kClipMinX = 1,
    kClipMaxX = 2,
    kClipMaxY = 4,
    kClipMinY = 8,
};

float Length(const Vector2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The eight directions by the signs of a step, as the contour tracer numbers them.
int DirectionOf(int sx, int sy)
{
    if (sx < 0)
        return sy > 0 ? 0 : (sy == 0 ? 1 : 2);
    if (sx == 0)
        return sy > 0 ? 7 : 3;
    return sy > 0 ? 6 : (sy == 0 ? 5 : 4);
}

int SignOf(float v) { return (v > 0.0f) - (v < 0.0f); }

// Ordered integer image of a float's bits: neighbouring floats differ by one.
int64_t OrderedBits(float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits < 0 ? -static_cast<int64_t>(bits & 0x7fffffff) : static_cast<int64_t>(bits);
}

bool WithinUlps(float a, float b, int64_t ulps) { return std::llabs(OrderedBits(a) - OrderedBits(b)) <= ulps; }

}

SpriteMeshPath::path_segment::path_segment(const std::vector<vertex>& points, int inFirst, int inLast)
    : first(inFirst), last(inLast)
{
    const int n = static_cast<int>(points.size());
    if (n == 0 || first == last)
        return;
    const int from = ((first % n) + n) % n;
    const int to = ((last % n) + n) % n;
    const Vector2f& a = points[from].position;
    const Vector2f& b = points[to].position;
    float best = -1.0f;
    for (int i = from; i != to && count < n; i = (i + 1) % n, ++count)
    {
        const float d = SpriteMeshDistanceToSegment(points[i].position, a, b);
        if (d >= best)
        {
            best = d;
            split = i;
        }
    }
}

SpriteMeshPath::SpriteMeshPath(const std::vector<Vector2f>& points, int width, int height, int sign, float area,
                               float bias)
    : m_Width(width), m_Height(height), m_Sign(sign), m_Area(area)
{
    m_Points.reserve(points.size());
    for (const Vector2f& p : points)
        m_Points.push_back(vertex(p));
    opt(bias);
    bbox();
    m_Optimized = m_Points;
}

void SpriteMeshPath::SetSizeUnOptimized(int width, int height)
{
    m_Width = width;
    m_Height = height;
    bbox();
}

int SpriteMeshPath::Wrap(int i) const
{
    const int n = static_cast<int>(m_Points.size());
    return ((i % n) + n) % n;
}

bool SpriteMeshPath::opt(float bias)
{
    const int n = static_cast<int>(m_Points.size());
    if (n < 3)
        return false;

    // Corners: where a run of steps turns beyond its first direction's neighbours, or has taken
    // three directions.
    std::vector<int> corners(1, 0);
    bool seen[8] = {};
    int distinct = 0;
    int first = -1;
    for (int i = 0; i < n; ++i)
    {
        const Vector2f d = m_Points[i].position - m_Points[(i + 1) % n].position;
        const int sx = SignOf(d.x), sy = SignOf(d.y);
        if (sx == 0 && sy == 0)
            continue;
        const int dir = DirectionOf(sx, sy);
        if (first < 0)
            first = dir;
        if (!seen[dir])
        {
            seen[dir] = true;
            ++distinct;
        }
        const bool nearFirst = dir == first || dir == (first + 1) % 8 || dir == (first + 7) % 8;
        if (!nearFirst || distinct >= 3)
        {
            corners.push_back(i);
            std::fill(seen, seen + 8, false);
            distinct = 0;
            first = -1;
        }
    }

    std::vector<int> list;
    const size_t cornerCount = corners.size();
    for (size_t k = 0; k < cornerCount; ++k)
        fit(list, corners[k], corners[(k + 1) % cornerCount]);

    std::vector<vertex> kept;
    kept.reserve(list.size());
    for (int i : list)
        kept.push_back(vertex(m_Points[i].position));
    m_Points.swap(kept);
    const int count = static_cast<int>(m_Points.size());
    for (int i = 0; i < count; ++i)
        dec(i);
    for (vertex& v : m_Points)
        v.position += v.normal * bias;
    return true;
}

void SpriteMeshPath::fit(std::vector<int>& list, int a, int b) const
{
    const int n = static_cast<int>(m_Points.size());
    if (n == 0)
        return;
    // Split spans depth-first, left part first, without recursion.
    std::vector<std::pair<int, int>> pending(1, std::make_pair(a, b));
    while (!pending.empty())
    {
        const int sa = pending.back().first;
        const int sb = pending.back().second;
        pending.pop_back();
        if (sb == (sa + 1) % n || sb == sa)
        {
            list.push_back(sb);
            continue;
        }
        const Vector2f& pa = m_Points[sa].position;
        const Vector2f& pb = m_Points[sb].position;
        const float dy = pa.y - pb.y;
        const float dx = pb.x - pa.x;
        const float c = -(pa.x * dy) - pa.y * dx;
        float best = -1.0f;
        int farthest = sa;
        for (int i = sa;; i = (i + 1) % n)
        {
            const Vector2f& p = m_Points[i].position;
            const float v = std::fabs(dy * p.x + dx * p.y + c);
            if (v > best)
            {
                best = v;
                farthest = i;
            }
            if (i == sb)
                break;
        }
        const double tolerance = std::max(std::fabs(static_cast<double>(dx)) * 0.5,
                                          std::fabs(static_cast<double>(dy)) * 0.5);
        if (best <= tolerance || farthest == sa || farthest == sb)
        {
            list.push_back(sb);
            continue;
        }
        pending.push_back(std::make_pair(farthest, sb));
        pending.push_back(std::make_pair(sa, farthest));
    }
}

bool SpriteMeshPath::dec(int i)
{
    if (m_Points.size() < 3)
        return false;
    const Vector2f& p = At(i - 1).position;
    const Vector2f& c = At(i).position;
    const Vector2f& n = At(i + 1).position;
    Vector2f m1(-(p.y - c.y), p.x - c.x);
    const float l1 = Length(p - c);
    m1 = l1 > kEpsilon ? m1 / l1 : Vector2f();
    Vector2f m2(-(c.y - n.y), c.x - n.x);
    const float l2 = Length(c - n);
    m2 = l2 > kEpsilon ? m2 / l2 : Vector2f();
    const Vector2f sum = m1 + m2;
    const float l = Length(sum);
    At(i).normal = l > kEpsilon ? sum / l : Vector2f();
    return true;
}

bool SpriteMeshPath::inf(int i)
{
    if (m_Points.size() < 3)
        return false;
    const Vector2f& p = At(i - 1).position;
    const Vector2f& c = At(i).position;
    const Vector2f& n = At(i + 1).position;
    const float dy = p.y - n.y;
    const float dx = n.x - p.x;
    const float value = c.x * dy + c.y * dx + (-(p.x * dy) - p.y * dx);
    const bool left = value > 0.0f || (value == 0.0f && (dy == 0.0f ? dx < 0.0f : dy < 0.0f));
    At(i).side = left ? 1 : -1;
    return true;
}

void SpriteMeshPath::bbox()
{
    if (m_Points.empty())
    {
        m_MinX = m_MinY = m_MaxX = m_MaxY = 0.0f;
        return;
    }
    m_MinX = m_MaxX = m_Points[0].position.x;
    m_MinY = m_MaxY = m_Points[0].position.y;
    for (const vertex& v : m_Points)
    {
        m_MinX = std::min(m_MinX, v.position.x);
        m_MaxX = std::max(m_MaxX, v.position.x);
        m_MinY = std::min(m_MinY, v.position.y);
        m_MaxY = std::max(m_MaxY, v.position.y);
    }
    const float w = static_cast<float>(m_Width), h = static_cast<float>(m_Height);
    auto clampTo = [](float v, float limit) { return v < 0.0f ? 0.0f : (v > limit ? limit : v); };
    m_MinX = clampTo(m_MinX, w);
    m_MaxX = clampTo(m_MaxX, w);
    m_MinY = clampTo(m_MinY, h);
    m_MaxY = clampTo(m_MaxY, h);
}

void SpriteMeshPath::simplify(float detail, int mode)
{
    m_Points = m_Optimized;
    const int n = static_cast<int>(m_Points.size());
    const float d = detail >= 0.0f ? std::min(1.0f, detail) : 0.0f;
    int target = static_cast<int>(static_cast<float>(n) * (1.0f - d));

    if (n >= 5)
    {
        if (mode == 1)
        {
            target = std::max(target, 5);
            m_Dirty.clear();
            for (int i = 0; i < n; ++i)
                m_Dirty.push_back(i);
            for (;;)
            {
                for (int i : m_Dirty)
                {
                    dec(i);
                    inf(i);
                }
                for (int i : m_Dirty)
                {
                    if (At(i).side >= 1)
                        cve_cost(i);
                    else
                        cvx_cost(i);
                }
                m_Dirty.clear();
                const int before = static_cast<int>(m_Points.size());
                const bool removed = select();
                if (before <= target || !removed)
                    break;
            }
        }
        else
        {
            const int a = find_max_distance(0);
            const int b = find_max_distance(a);
            std::priority_queue<path_segment, std::vector<path_segment>, compare_path_segment> heap;
            const path_segment ab(m_Points, a, b), ba(m_Points, b, a);
            if (ab.split != -1)
                heap.push(ab);
            if (ba.split != -1)
                heap.push(ba);
            std::vector<bool> keep(n, false);
            keep[a] = keep[b] = true;
            int allowed = std::max(target, 4) - 2;
            while (!heap.empty() && allowed > 0)
            {
                const path_segment s = heap.top();
                heap.pop();
                keep[s.split] = true;
                if (--allowed == 0)
                    break;
                const path_segment left(m_Points, s.first, s.split), right(m_Points, s.split, s.last);
                if (left.split != -1)
                    heap.push(left);
                if (right.split != -1)
                    heap.push(right);
            }
            std::vector<vertex> kept;
            for (int i = 0; i < n; ++i)
                if (keep[i])
                    kept.push_back(m_Points[i]);
            m_Points.swap(kept);
        }
    }

    if (mode == 1 && m_Sign == '+')
        clip();
}

void SpriteMeshPath::cve_cost(int i)
{
    if (m_Points.size() < 3)
        return;
    const Vector2f& p = At(i - 1).position;
    const Vector2f& c = At(i).position;
    const Vector2f& n = At(i + 1).position;
    const float e = (c.y - p.y) * (n.x - p.x) - (p.x - c.x) * (p.y - n.y);
    vertex& v = At(i);
    v.removalCost = e >= 0.0f ? e : -1.0f;
    v.moveDistance = 0.0f;
}

void SpriteMeshPath::cvx_cost(int i)
{
    if (m_Points.size() < 5)
        return;
    vertex& v = At(i);
    v.removalCost = -1.0f;
    v.moveDistance = 0.0f;

    const vertex& vp = At(i - 1);
    const vertex& vn = At(i + 1);
    const Vector2f& p = vp.position;
    const Vector2f& c = v.position;
    const Vector2f& n = vn.position;
    const Vector2f& np = vp.normal;
    const Vector2f& nn = vn.normal;

    // Neighbours at right angles or parallel are not moved.
    const float dot = np.x * nn.x + np.y * nn.y;
    if (dot < 0.0f || WithinUlps(dot, 0.0f, 10) || WithinUlps(dot, 1.0f, 10))
        return;

    const float a = np.y * nn.x - nn.y * np.x;
    const float b = (np.y * (p.x - n.x) - np.x * (p.y - n.y)) + ((nn.x - np.x) * (c.y - p.y) - (nn.y - np.y) * (c.x - p.x));
    const float cc = (p.x - n.x) * (c.y - p.y) - (p.y - n.y) * (c.x - p.x);
    float t;
    if (std::fabs(a) < kEpsilon)
    {
        if (std::fabs(b) <= kEpsilon)
            return;
        t = std::max(cc / b, -1.0f);
    }
    else
    {
        const float disc = b * b - 4.0f * a * cc;
        if (disc < 0.0f)
            return;
        const float root = std::sqrt(disc);
        const float r1 = (b + root) / (2.0f * a);
        const float r2 = (b - root) / (2.0f * a);
        t = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    if (!(t >= 0.0f))
        return;

    const Vector2f pm = p + np * t;
    const Vector2f nm = n + nn * t;
    const Vector2f& pp = At(i - 2).position;
    const Vector2f& nnp = At(i + 2).position;
    const float a1 = (pm.x - pp.x) * (p.y - pp.y) - (pp.x - p.x) * (pp.y - pm.y);
    const float a2 = (c.x - pm.x) * (p.y - pm.y) - (pm.x - p.x) * (pm.y - c.y);
    const float a3 = (n.y - c.y) * (nm.x - c.x) - (c.x - n.x) * (c.y - nm.y);
    const float a4 = (n.y - nm.y) * (nnp.x - nm.x) - (nm.x - n.x) * (nm.y - nnp.y);
    v.removalCost = a1 + a2 + a3 + a4;
    v.moveDistance = t;
}

int SpriteMeshPath::min_cost() const
{
    int best = -1;
    float bestSum = FLT_MAX;
    for (size_t i = 0; i < m_Points.size(); ++i)
    {
        const vertex& v = m_Points[i];
        if (!(v.removalCost >= 0.0f))
            continue;
        const float sum = v.accumulatedCost + v.removalCost;
        if (sum < bestSum)
        {
            bestSum = sum;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool SpriteMeshPath::select()
{
    const int n = static_cast<int>(m_Points.size());
    if (n < 5)
        return false;
    for (int attempt = 0; attempt < n; ++attempt)
    {
        const int d = min_cost();
        if (d < 0)
            return false;
        vertex& v = m_Points[d];
        vertex& p = At(d - 1);
        vertex& nx = At(d + 1);
        if (v.side < 1)
        {
            const float t = v.moveDistance;
            const Vector2f pm = p.position + p.normal * t;
            const Vector2f nm = nx.position + nx.normal * t;
            if (self_intersect(At(d - 2).position, pm) || self_intersect(pm, nm) ||
                self_intersect(nm, At(d + 2).position))
            {
                v.removalCost = -1.0f;
                continue;
            }
            p.position = pm;
            nx.position = nm;
            p.accumulatedCost += v.removalCost;
            nx.accumulatedCost += v.removalCost;
            m_Dirty.push_back(Wrap(d - 2));
            m_Dirty.push_back(Wrap(d - 1));
            m_Dirty.push_back(Wrap(d + 1));
            m_Dirty.push_back(Wrap(d + 2));
        }
        else
        {
            if (self_intersect(p.position, nx.position))
            {
                v.removalCost = -1.0f;
                continue;
            }
            p.accumulatedCost += v.removalCost;
            nx.accumulatedCost += v.removalCost;
            m_Dirty.push_back(Wrap(d - 1));
            m_Dirty.push_back(Wrap(d + 1));
        }
        m_Points.erase(m_Points.begin() + d);
        for (int& i : m_Dirty)
            if (i > d)
                --i;
        return true;
    }
    return false;
}

bool SpriteMeshPath::self_intersect(const Vector2f& a, const Vector2f& b) const
{
    const int n = static_cast<int>(m_Points.size());
    for (int k = 1; k <= n; ++k)
    {
        const Vector2f& e0 = m_Points[k - 1].position;
        const Vector2f& e1 = m_Points[k % n].position;
        if (e0 == a || e0 == b || e1 == a || e1 == b)
            continue;
        const float numA = (a.y - e0.y) * (b.x - a.x) - (a.x - e0.x) * (b.y - a.y);
        const float numB = (e1.x - e0.x) * (a.y - e0.y) - (e1.y - e0.y) * (a.x - e0.x);
        const float den = (e1.y - e0.y) * (b.x - a.x) - (e1.x - e0.x) * (b.y - a.y);
        if (std::fabs(numA) < kEpsilon && std::fabs(numB) < kEpsilon && std::fabs(den) < kEpsilon)
            continue;
        if (std::fabs(den) < kEpsilon)
            continue;
        const double ua = static_cast<double>(numB) / den;
        const double ub = static_cast<double>(numA) / den;
        if (ua >= 0.0 && ua <= 1.0 && ub >= 0.0 && ub <= 1.0)
            return true;
    }
    return false;
}

void SpriteMeshPath::clip()
{
    clip_edge(kClipMinX);
    clip_edge(kClipMaxX);
    clip_edge(kClipMinY);
    clip_edge(kClipMaxY);
}

void SpriteMeshPath::clip_edge(int edge)
{
    auto inside = [this, edge](const Vector2f& p) {
        switch (edge)
        {
            case kClipMinX: return p.x >= m_MinX;
            case kClipMaxX: return p.x <= m_MaxX;
            case kClipMinY: return p.y >= m_MinY;
            default: return p.y <= m_MaxY;
        }
    };
    const size_t n = m_Points.size();
    std::vector<vertex> out;
    out.reserve(n + 4);
    for (size_t i = 0; i < n; ++i)
    {
        const vertex& a = m_Points[i];
        const vertex& b = m_Points[(i + 1) % n];
        const bool ina = inside(a.position), inb = inside(b.position);
        if (ina && inb)
            out.push_back(b);
        else if (ina)
            out.push_back(vertex(clip_isec(a.position, b.position, edge)));
        else if (inb)
        {
            out.push_back(vertex(clip_isec(b.position, a.position, edge)));
            out.push_back(b);
        }
    }
    m_Points.swap(out);
}

Vector2f SpriteMeshPath::clip_isec(const Vector2f& a, const Vector2f& b, int edge) const
{
    const float slope = (b.y - a.y) / (b.x - a.x);
    const double intercept = static_cast<double>(a.y) - static_cast<double>(a.x) * slope;
    if (edge == kClipMinX || edge == kClipMaxX)
    {
        const float x = edge == kClipMinX ? m_MinX : m_MaxX;
        return Vector2f(x, static_cast<float>(intercept + static_cast<double>(slope) * x));
    }
    const float y = edge == kClipMinY ? m_MinY : m_MaxY;
    if (std::isinf(slope) || std::isnan(slope))
        return Vector2f(a.x, y);
    return Vector2f(static_cast<float>((y - intercept) / slope), y);
}

int SpriteMeshPath::find_max_distance(int i) const
{
    if (m_Points.empty())
        return -1;
    const Vector2f& from = At(i).position;
    int best = -1;
    float bestDist = -1.0f;
    for (size_t k = 0; k < m_Points.size(); ++k)
    {
        const float d = Length(m_Points[k].position - from);
        if (d >= bestDist)
        {
            bestDist = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

float SpriteMeshDistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = 0.0f;
    if (len2 > 0.0f)
        t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f);
    return Length(p - (a + ab * t));
}
