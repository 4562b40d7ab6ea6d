#pragma once

// Keeps the output window where the DockMode wants it and the surface,
// FeedbackBuffer and TextHeight matching its size.
void UpdateLayout();
// Deletes the surface and the FeedbackBuffer that matches it.
void ReleaseSurface();
