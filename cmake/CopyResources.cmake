# Mirrors the resources folder into the build's bundle folder (cmake -DSOURCE=… -DDEST=… -P …).
# Files are copied only when they changed; the plain-text sources of generated files (zone/) stay
# out of the bundle. With -DMADE=1 it mirrors a folder of made files (ZARV_MADE_FROM) whole, and a
# missing folder says which target makes it.
if(MADE)
  if(NOT IS_DIRECTORY ${SOURCE})
    message(FATAL_ERROR "${SOURCE} is missing: build the target zarv_made in its build folder first")
  endif()
  file(COPY ${SOURCE}/ DESTINATION ${DEST})
else()
  file(COPY ${SOURCE}/ DESTINATION ${DEST} PATTERN "zone" EXCLUDE)
endif()
