// The map libraries behind the page's own functions. kivoCreateMap(index, canvasId, options)
// answers an object with setCenter, panTo, getZoom, setZoom, setStyle, hasStyles, onZoom,
// setOptions, addZoomControl, createMarker (setPosition, setVisible) and setRoute, or null when
// the library did not load. Zoom values are the map's own: Google zoom for the first map,
// Daum level (smaller is closer) for the second.

// Daum levels and web-map zooms run opposite ways; level 3 is about zoom 17.
var kivoDaumLevelBase = 20;

function kivoLeafletMap(index, canvasId, options) {
    if (typeof L !== "object" || !L.map) {
        return null;
    }
    var toZoom = function(value) { return index == 0 ? value : kivoDaumLevelBase - value; };
    var fromZoom = function(zoom) { return index == 0 ? zoom : kivoDaumLevelBase - zoom; };
    var map = L.map(canvasId, {
        zoomControl: false, attributionControl: true, center: [options.lat, options.lng],
        zoom: toZoom(options.zoom), fadeAnimation: false, zoomAnimation: false,
        markerZoomAnimation: false
    });
    map.attributionControl.setPrefix(false);
    var loaded = 0;
    var failed = 0;
    var makeLayer = function(template, credit) {
        var layer = L.tileLayer(template, { attribution: credit || "", maxZoom: 19 });
        layer.on("tileload", function() { loaded++; options.onNoMap(false); });
        layer.on("tileerror", function() {
            failed++;
            if (loaded == 0) options.onNoMap(true);
        });
        return layer;
    };
    var road = makeLayer(options.tiles, options.credit);
    var satellite = options.satelliteTiles ? makeLayer(options.satelliteTiles, options.satelliteCredit)
                                           : null;
    road.addTo(map);
    var route = null;
    var markers = [];
    return {
        setCenter: function(lat, lng) { map.setView([lat, lng], map.getZoom(), { animate: false }); },
        panTo: function(lat, lng) { map.panTo([lat, lng], { animate: false }); },
        getZoom: function() { return fromZoom(map.getZoom()); },
        setZoom: function(value) { map.setZoom(toZoom(value), { animate: false }); },
        hasStyles: function() { return satellite !== null; },
        setStyle: function(style) {
            if (!satellite) return;
            var shown = style == 0 ? road : satellite;
            var hidden = style == 0 ? satellite : road;
            if (map.hasLayer(hidden)) map.removeLayer(hidden);
            if (!map.hasLayer(shown)) shown.addTo(map);
        },
        onZoom: function(listener) { map.on("zoomend", listener); },
        setOptions: function(opts) {
            map.setView([opts.lat, opts.lng], toZoom(opts.zoom), { animate: false });
            if (opts.navigationControl) L.control.zoom({ position: "topleft" }).addTo(map);
        },
        addZoomControl: function() { L.control.zoom({ position: "topleft" }).addTo(map); },
        createMarker: function(lat, lng) {
            var dot = L.circleMarker([lat, lng], {
                radius: 7, color: "#ffffff", weight: 2, fillColor: "#e8312f", fillOpacity: 1,
                interactive: false
            }).addTo(map);
            markers.push(dot);
            return {
                setPosition: function(la, ln) { dot.setLatLng([la, ln]); },
                setVisible: function(shown) {
                    dot.setStyle({ opacity: shown ? 1 : 0, fillOpacity: shown ? 1 : 0 });
                }
            };
        },
        setRoute: function(points) {
            if (route) map.removeLayer(route);
            route = null;
            if (points.length > 1) {
                route = L.polyline(points, { color: "#1e64dc", weight: 4, opacity: 0.8,
                                             interactive: false }).addTo(map);
                markers.forEach(function(dot) { dot.bringToFront(); });
            }
        }
    };
}

function kivoGoogleMap(index, canvasId, options) {
    if (typeof google !== "object" || !google.maps) {
        return null;
    }
    var g = google.maps;
    var map = new g.Map(document.getElementById(canvasId), {
        zoom: options.zoom, center: new g.LatLng(options.lat, options.lng), disableDefaultUI: true,
        mapTypeId: g.MapTypeId.ROADMAP
    });
    var route = null;
    return {
        setCenter: function(lat, lng) { map.setCenter(new g.LatLng(lat, lng)); },
        panTo: function(lat, lng) { map.panTo(new g.LatLng(lat, lng)); },
        getZoom: function() { return map.getZoom(); },
        setZoom: function(value) { map.setZoom(value); },
        hasStyles: function() { return true; },
        setStyle: function(style) {
            map.setMapTypeId(style == 0 ? g.MapTypeId.ROADMAP : g.MapTypeId.HYBRID);
        },
        onZoom: function(listener) { g.event.addListener(map, "zoom_changed", listener); },
        setOptions: function(opts) {
            map.setOptions({
                zoom: opts.zoom, center: new g.LatLng(opts.lat, opts.lng),
                disableDefaultUI: !opts.defaultUI, zoomControl: opts.navigationControl,
                mapTypeId: g.MapTypeId.ROADMAP
            });
        },
        addZoomControl: function() { map.setOptions({ zoomControl: true }); },
        createMarker: function(lat, lng) {
            var marker = new g.Marker({ position: new g.LatLng(lat, lng), map: map });
            return {
                setPosition: function(la, ln) { marker.setPosition(new g.LatLng(la, ln)); },
                setVisible: function(shown) { marker.setVisible(shown); }
            };
        },
        setRoute: function(points) {
            if (route) route.setMap(null);
            route = new g.Polyline({
                path: points.map(function(p) { return new g.LatLng(p[0], p[1]); }),
                strokeColor: "#1e64dc", strokeWeight: 4, strokeOpacity: 0.8, map: map
            });
        }
    };
}

function kivoDaumMap(index, canvasId, options) {
    var d = (typeof kakao === "object" && kakao.maps) || (typeof daum === "object" && daum.maps);
    if (!d) {
        return null;
    }
    var map = new d.Map(document.getElementById(canvasId), {
        center: new d.LatLng(options.lat, options.lng), level: options.zoom
    });
    var route = null;
    return {
        setCenter: function(lat, lng) { map.setCenter(new d.LatLng(lat, lng)); },
        panTo: function(lat, lng) { map.panTo(new d.LatLng(lat, lng)); },
        getZoom: function() { return map.getLevel(); },
        setZoom: function(value) { map.setLevel(value); },
        hasStyles: function() { return true; },
        setStyle: function(style) {
            map.setMapTypeId(style == 0 ? d.MapTypeId.ROADMAP : d.MapTypeId.HYBRID);
        },
        onZoom: function(listener) { d.event.addListener(map, "zoom_changed", listener); },
        setOptions: function(opts) {
            map.setCenter(new d.LatLng(opts.lat, opts.lng));
        },
        addZoomControl: function() {
            map.addControl(new d.ZoomControl(), d.ControlPosition.TOPLEFT);
        },
        createMarker: function(lat, lng) {
            var marker = new d.Marker({ position: new d.LatLng(lat, lng) });
            marker.setMap(map);
            return {
                setPosition: function(la, ln) { marker.setPosition(new d.LatLng(la, ln)); },
                setVisible: function(shown) { marker.setVisible(shown); }
            };
        },
        setRoute: function(points) {
            if (route) route.setMap(null);
            route = new d.Polyline({
                path: points.map(function(p) { return new d.LatLng(p[0], p[1]); }),
                strokeColor: "#1e64dc", strokeWeight: 4, strokeOpacity: 0.8
            });
            route.setMap(map);
        }
    };
}

function kivoCreateMap(index, canvasId, options) {
    if (options.provider == "google") return kivoGoogleMap(index, canvasId, options);
    if (options.provider == "daum") return kivoDaumMap(index, canvasId, options);
    return kivoLeafletMap(index, canvasId, options);
}
