// A stand-in for the Google and Daum (Kakao) map scripts, loaded from the script addresses of the
// settings: the few classes the page's adapters use, each recording its calls into
// window.kivo_calls as "google:..." or "daum:...". A zoom or level change fires the map's
// "zoom_changed" listeners, as the real libraries do. The page may load this file twice (once
// per address); the record is kept across.
window.kivo_calls = window.kivo_calls || [];

function standinLibrary(name, zoomGetter, zoomSetter) {
    var log = function(text) { window.kivo_calls.push(name + ":" + text); };
    var lib = {};
    lib.LatLng = function(lat, lng) {
        this.lat = lat;
        this.lng = lng;
        this.toString = function() { return lat + "," + lng; };
    };
    lib.MapTypeId = { ROADMAP: "ROADMAP", HYBRID: "HYBRID" };
    lib.ControlPosition = { TOPLEFT: "TOPLEFT" };
    lib.ZoomControl = function() {};
    lib.event = {
        addListener: function(target, event, listener) {
            log("listen " + event);
            target.listeners = target.listeners || {};
            (target.listeners[event] = target.listeners[event] || []).push(listener);
        }
    };
    var fire = function(target, event) {
        ((target.listeners || {})[event] || []).forEach(function(listener) { listener(); });
    };
    lib.Map = function(element, options) {
        var self = this;
        var zoom = name == "google" ? options.zoom : options.level;
        log("Map " + element.id + " " + zoom + " " + options.center +
            (options.mapTypeId ? " " + options.mapTypeId : ""));
        this[zoomGetter] = function() { return zoom; };
        this[zoomSetter] = function(value) {
            log(zoomSetter + " " + value);
            zoom = Number(value);
            fire(self, "zoom_changed");
        };
        this.setCenter = function(at) { log("setCenter " + at); };
        this.panTo = function(at) { log("panTo " + at); };
        this.setMapTypeId = function(type) { log("setMapTypeId " + type); };
        this.setOptions = function(opts) {
            log("setOptions" + (opts.zoom !== undefined ? " zoom " + opts.zoom : "") +
                (opts.zoomControl !== undefined ? " zoomControl " + opts.zoomControl : ""));
        };
        this.addControl = function(control, position) { log("addControl " + position); };
    };
    lib.Marker = function(options) {
        log("Marker " + options.position);
        this.setMap = function() { log("marker setMap"); };
        this.setPosition = function(at) { log("marker " + at); };
        this.setVisible = function(shown) { log("markerVisible " + shown); };
    };
    lib.Polyline = function(options) {
        log("Polyline " + options.path.join(" "));
        this.setMap = function(map) { log("route setMap " + (map ? "map" : "null")); };
    };
    return lib;
}

var google = { maps: standinLibrary("google", "getZoom", "setZoom") };
var kakao = { maps: standinLibrary("daum", "getLevel", "setLevel") };
