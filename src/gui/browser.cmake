target_sources(gui PRIVATE
    BrowserControl.cpp BrowserControl.h
    simpleBrowser.cpp simpleBrowser.h)
