#pragma once
// The renderer of page records through Qt's painter (PDF writer, images, printers), for the code
// that puts the program together; the engine reaches it only through IRenderer.
namespace report {

// Installs the Qt renderer as the engine's (render.h).
void InstallQtRenderer();

// Makes sure the toolkit's GUI application and the Liberation faces are there (the host's
// application when it has one; otherwise an offscreen one for the life of the process).
void EnsureReportToolkit();

}  // namespace report
