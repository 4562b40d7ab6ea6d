#include "render/zoom_plan.h"

#include <cstdlib>

// Walks the columns and, when runs is not null, writes the runs; returns
// how many there are.
static int32_t PlanRuns(int32_t width, ZoomRun* runs) {
    int32_t count = 0;
    for (int32_t x = 0; x < width;) {
        const int32_t source = ZoomSourceColumn(x, width);
        int32_t end = x + 1;
        while (end < width && ZoomSourceColumn(end, width) - end == source - x) ++end;
        if (runs) runs[count] = ZoomRun{x, source, end - x};
        ++count;
        x = end;
    }
    return count;
}

ZoomPlan* MakeZoomPlan(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width >= ZOOM_MAX_SIDE || height >= ZOOM_MAX_SIDE)
        return nullptr;
    const int32_t runCount = PlanRuns(width, nullptr);
    void* block = std::malloc(sizeof(ZoomPlan) + sizeof(ZoomRun) * static_cast<size_t>(runCount));
    if (!block) return nullptr;
    ZoomPlan* plan = static_cast<ZoomPlan*>(block);
    plan->width = width;
    plan->height = height;
    plan->runCount = runCount;
    plan->runs = reinterpret_cast<ZoomRun*>(plan + 1);
    PlanRuns(width, plan->runs);
    // The source row falls behind the row by 0 or 1 per row, so the rows
    // reading above them are the last ones.
    int32_t y = 0;
    while (y < height && ZoomSourceRow(y, height) >= y) ++y;
    plan->firstRowReadingAbove = y;
    return plan;
}

void FreeZoomPlan(ZoomPlan* plan) { std::free(plan); }

bool ZoomPlanFits(const ZoomPlan* plan, int32_t width, int32_t height) {
    return plan && plan->width == width && plan->height == height;
}
