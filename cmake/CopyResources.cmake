# Mirrors the resources folder into the build's bundle folder (cmake -DSOURCE=… -DDEST=… -P …).
# Files are copied only when they changed; the plain-text sources of generated files (zone/) stay
# out of the bundle.
file(COPY ${SOURCE}/ DESTINATION ${DEST} PATTERN "zone" EXCLUDE)
