// The page's touch controls as the program's platform sees them (src/platform/web_platform.cpp):
// the platform names the key each control holds, then asks for a key whether a finger holds its
// control. page.js keeps the fingers, in Module.touchControls; the editor's page has none.
mergeInto(LibraryManager.library, {
  // The window library's number of a key, to the name of the control that holds it.
  $touchKeys: {},

  webTouchBind__deps: ['$touchKeys'],
  webTouchBind: function(control, key) {
    touchKeys[key] = UTF8ToString(control);
  },

  webTouchHolds__deps: ['$touchKeys'],
  webTouchHolds: function(key) {
    const control = touchKeys[key];
    const controls = Module['touchControls'];
    return control !== undefined && controls !== undefined && controls.holds(control) ? 1 : 0;
  },
});
