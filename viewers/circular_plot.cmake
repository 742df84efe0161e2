# Circular plot window, its chart widget, tick-label slider, hoverable label, callout, vertical label.
target_sources(plexum_core PRIVATE
)
