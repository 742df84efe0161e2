# Matrix browser, line and time-series charts, histogram view, connectivity matrix widget.
target_sources(plexum_core PRIVATE
)
