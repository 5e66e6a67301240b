// Stops page script from planting members on every object the bridge builds.
Object.freeze(Object.prototype);
