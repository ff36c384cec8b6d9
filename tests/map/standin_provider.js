// A stand-in map library: records every call the page makes into window.kivo_calls and fires
// the zoom listeners when the test says so (standinZoom). A test that defines
// standin_force_missing first gets a library that did not load.
var kivo_calls = [];
var standin_listeners = [[], []];
var standin_zoom = [0, 0];
var standin_missing = typeof standin_force_missing !== "undefined";

function standinZoom(index, value) {
    standin_zoom[index] = value;
    standin_listeners[index].forEach(function(listener) { listener(); });
}

function kivoCreateMap(index, canvasId, options) {
    if (standin_missing) {
        return null;
    }
    var log = function(text) { kivo_calls.push(index + ":" + text); };
    standin_zoom[index] = options.zoom;
    log("create " + canvasId + " " + options.provider + " " + options.lat + "," + options.lng + " " +
        options.zoom);
    return {
        setCenter: function(lat, lng) { log("setCenter " + lat + "," + lng); },
        panTo: function(lat, lng) { log("panTo " + lat + "," + lng); },
        getZoom: function() { return standin_zoom[index]; },
        setZoom: function(value) {
            log("setZoom " + value);
            standinZoom(index, value);
        },
        hasStyles: function() { return true; },
        setStyle: function(style) { log("setStyle " + style); },
        onZoom: function(listener) { standin_listeners[index].push(listener); },
        setOptions: function(opts) {
            log("setOptions " + opts.zoom + " " + opts.navigationControl);
        },
        addZoomControl: function() { log("addZoomControl"); },
        createMarker: function(lat, lng) {
            log("createMarker " + lat + "," + lng);
            return {
                setPosition: function(la, ln) { log("marker " + la + "," + ln); },
                setVisible: function(shown) { log("markerVisible " + shown); }
            };
        },
        setRoute: function(points) { log("route " + JSON.stringify(points)); }
    };
}
