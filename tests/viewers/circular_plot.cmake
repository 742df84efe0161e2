# The circular plot window, its chart widget and the small widgets around it.
viewer_test(test_circular_plot_widget SOURCES test_circular_plot_widget.cpp)
viewer_test(test_circular_plot SOURCES test_circular_plot.cpp)
viewer_test(test_my_slider SOURCES test_my_slider.cpp)
viewer_test(test_my_graphics_simple_text_item SOURCES test_my_graphics_simple_text_item.cpp)
viewer_test(test_callout SOURCES test_callout.cpp)
viewer_test(test_vertical_label SOURCES test_vertical_label.cpp)
