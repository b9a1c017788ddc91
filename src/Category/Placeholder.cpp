namespace zarv {}
