#pragma once

#include <string>

class TComponent;
class TExRichEdit;
class TWinControl;

// A read-only rich edit filling Parent with a fixed text compiled in under ":/qvx/" + ResourceName
// (RTF); when the program carries no such text, it says that the content is not available.
TExRichEdit* NewFixedRichText(TComponent* Owner, TWinControl* Parent, const std::string& Name,
                              const std::string& ResourceName);
