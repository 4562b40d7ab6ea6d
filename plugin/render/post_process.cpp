#include "render/post_process.h"

// Placeholders until fade, blur and zoom are built.
void BuildFadeTable(RenderState&, const VisSettings&) {}
void PostProcessFrame(RenderState&, const VisSettings&, uint32_t*, int32_t, int32_t&) {}
void ZoomFeedback(const RenderState&, uint32_t*, int32_t) {}
void ClearFrame(const RenderState&, const VisSettings&, uint32_t*, int32_t) {}
void BlurFrame(const RenderState&, uint32_t*, int32_t) {}
void FadeFrame(const RenderState&, uint32_t*, int32_t) {}
