#pragma once
// Load-time registration of a unit (the forms and classes it offers to the library).
//
//   SPINE_UNIT_INITIALIZATION(stock_query) { spine::SetStockQueryFormFactory(...); }
//
// The body runs when the library or a test program is loaded, before the library's start-up block
// (which needs the registrations) and before the plain global constructors. It may only touch
// objects that are built on first use.
#define SPINE_UNIT_INITIALIZATION(tag)                                              \
  static void spine_unit_initialization_##tag();                                    \
  [[gnu::constructor(30000), gnu::used]] static void spine_unit_runner_##tag() {     \
    spine_unit_initialization_##tag();                                              \
  }                                                                                 \
  static void spine_unit_initialization_##tag()
