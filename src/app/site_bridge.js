(function () {
  window.TOVARU_HOME = "__ORIGIN__";
  if (window.location.origin !== "__ORIGIN__") return;
  window.TOVARU_DESKTOP = "1.0.0";
})();
