#pragma once
// The library put together: library/library.cpp registers every unit libestoquevendas.so is made
// of (the shared forms, the error translator, the stock query, the bank classes, the report hooks,
// the view). A new unit joins the library with one line there.

namespace spine {

// Registers every unit, in the order the start-up needs them. Runs once, before the start-up block.
void AssembleLibrary();

}  // namespace spine
