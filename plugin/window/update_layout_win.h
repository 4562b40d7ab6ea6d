#pragma once

// Keeps the output window where the DockMode wants it and the surface,
// FeedbackBuffer, zoom plan and TextHeight matching its size.
void UpdateLayout();
// Deletes the surface and the FeedbackBuffer and zoom plan that match it.
void ReleaseSurface();
