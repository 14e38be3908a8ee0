// GNOME Shell 45 and later load extensions as ES modules; this is the same reporter as
// ../extension.js in that form. It tells KOV Glide, over the session bus, which application has
// the focus: the desktop id of its application (as the shell knows it) and the window's class.
// Only when the tool is running (a call to a name nobody owns starts nothing); nothing else is
// sent or read.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Shell from 'gi://Shell';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const TOOL_NAME = 'io.github.kov_glide.KovGlide';
const TOOL_PATH = '/io/github/kov_glide/Focus';
const TOOL_INTERFACE = 'io.github.kov_glide.Focus';

export default class FocusReporter extends Extension {
    enable() {
        this._focusHandler = global.display.connect('notify::focus-window', () => this._report());
        // The tool may start after the shell: report the window in front as soon as it appears.
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, TOOL_NAME, Gio.BusNameWatcherFlags.NONE,
            () => this._report(), null);
    }

    disable() {
        if (this._focusHandler)
            global.display.disconnect(this._focusHandler);
        if (this._watch)
            Gio.bus_unwatch_name(this._watch);
        this._focusHandler = null;
        this._watch = null;
    }

    _report() {
        const window = global.display.focus_window;
        let appId = '';
        let wmClass = '';
        if (window) {
            const app = Shell.WindowTracker.get_default().get_window_app(window);
            appId = app && app.get_id() ? app.get_id().replace(/\.desktop$/, '') : '';
            wmClass = window.get_wm_class() || '';
        }
        Gio.DBus.session.call(TOOL_NAME, TOOL_PATH, TOOL_INTERFACE, 'Activated',
            new GLib.Variant('(ss)', [appId, wmClass]), null, Gio.DBusCallFlags.NO_AUTO_START, -1, null, null);
    }
}
